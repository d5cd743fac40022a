// ReadOptions: what the caller of a reader decides instead of the reader
// guessing: how edge-list fields are separated, whether a table's first line
// is a header, and whether edge weights are read.
#ifndef VEMORA_GRAPHIO_READOPTIONS_H
#define VEMORA_GRAPHIO_READOPTIONS_H

#include <array>
#include <optional>
#include <string_view>

namespace vmr::graphio {

// How the fields of an edge-list line are separated. Auto decides from the
// data lines of the file itself.
enum class Delimiter { Auto, Tab, Comma, Space, Semicolon };

// Whether the first data line of an edge list is a header. Auto decides from
// its content.
enum class HeaderLine { Auto, Present, Absent };

// Which lines of an edge list that start with '#' or '%' are comments. Auto
// decides by the file's form (EdgeListDialect.h); All: every one; None: no
// line is a comment.
enum class CommentLines { Auto, All, None };

struct ReadOptions {
  Delimiter delimiter = Delimiter::Auto;
  HeaderLine header = HeaderLine::Auto;
  CommentLines comments = CommentLines::Auto;
  // Read edge weights into LoadedGraph::weights; without it, weights in the
  // input are ignored with a note.
  bool weights = false;
  // Nodes a size header (Pajek's "*Vertices N", a Matrix Market size line,
  // METIS's first line) may declare beyond limits::pajekVerticesPerByte per
  // byte of the file; by default limits::pajekVerticesWithoutBytes. The fuzz
  // targets make it small, so that a few bytes cannot make an execution
  // build a million nodes (the bound's code is the same at any size).
  unsigned int declaredNodesWithoutBytes = 1u << 20;
};

// The delimiters by the names every face takes them: "auto", "tab", "comma",
// "semicolon", "space", in that order.
struct DelimiterName {
  const char *name;
  Delimiter delimiter;
};
inline constexpr std::array<DelimiterName, 5> delimiterNames{{{"auto", Delimiter::Auto},
                                                              {"tab", Delimiter::Tab},
                                                              {"comma", Delimiter::Comma},
                                                              {"semicolon", Delimiter::Semicolon},
                                                              {"space", Delimiter::Space}}};

// The delimiter of that name; nothing for a name not in delimiterNames.
std::optional<Delimiter> delimiterNamed(std::string_view name);
// The name of a delimiter, as delimiterNames gives it ("tab", "comma",
// "semicolon" or "space" for the delimiter an edge list was read with).
const char *delimiterName(Delimiter delimiter);

} // namespace vmr::graphio

#endif
