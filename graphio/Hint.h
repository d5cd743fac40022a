// Hints: where a library message points at a setting that would change the
// outcome ("ignored without reading weights", "read it as GML"), it names
// the setting by a neutral code, never by one face's word for it. Each face
// turns the codes into its own words when it shows the message
// (renderHints): "--weights" on the command line, "weights=True" in Python.
//
// A hint is a marker inside the message text: the byte 0x1F, the setting's
// code, the value (an input format's or delimiter's name, a parameter's
// name; often none), 0x1F again. Names and values taken from the input are
// shown through printable() (Errors.h), which escapes that byte, so that a
// file's content cannot forge a hint.
#ifndef VEMORA_GRAPHIO_HINT_H
#define VEMORA_GRAPHIO_HINT_H

#include <functional>
#include <string>
#include <string_view>

namespace vmr::graphio {

enum class Setting : char {
  Weights = 'w',      // read the edge weights
  InputFormat = 'f',  // read the input as the format of that name
  Delimiter = 'd',    // split edge-list fields by the delimiter of that name
  Header = 'h',       // take the first edge-list line as a header
  NoHeader = 'n',     // take the first edge-list line as an edge
  Comments = 'c',     // the edge-list comment rule of that name
  WholeDrawing = 'W', // draw every node, however many
  PluginList = 'p',   // the list of plug-ins and their parameters
  AnyMeasure = 'r',   // run a measure whose values are not communities
  Truth = 't',        // compare with a community table read from a file
  Parameter = 'P',    // the measure's parameter of that name
};

// The marker for a setting, with its value.
std::string hint(Setting setting, std::string_view value = {});

// A face's words for a setting and its value.
using HintWords = std::function<std::string(Setting setting, std::string_view value)>;

// text with each hint replaced by the face's words for it.
std::string renderHints(std::string_view text, const HintWords &words);

} // namespace vmr::graphio

#endif
