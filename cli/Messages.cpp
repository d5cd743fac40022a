/*
 * Prints the program's messages on standard error after putting their hints into command-line
 * words. Both say and warn pass the text through inOurWords, which hands optionFor to the hint
 * renderer to be called back.
 */
#include "cli/Messages.h"

#include "graphio/Hint.h"

#include <algorithm>
#include <iostream>

namespace vmr::cli::messages {

using graphio::Setting;

std::string optionFor(Setting setting, std::string_view value) {
  switch (setting) {
  case Setting::Weights:
    return "--weights";
  case Setting::InputFormat:
    return "--input-format " + std::string(value);
  case Setting::Delimiter:
    return value.empty() ? "--delimiter" : "--delimiter " + std::string(value);
  case Setting::Header:
    return "--header";
  case Setting::NoHeader:
    return "--no-header";
  case Setting::Comments:
    return "--comments " + std::string(value);
  case Setting::WholeDrawing:
    return "--whole";
  case Setting::PluginList:
    return "'vemora plugins'";
  case Setting::AnyMeasure:
    return "'vemora run'";
  case Setting::Truth:
    return "--truth";
  case Setting::Parameter:
    // This parameter's option is plural, so the general rule below would give the wrong name.
    if (value == "weight")
      return "--weights";
    // Underscores become hyphens: "max_passes" gives "--max-passes". A case added after this one
    // needs braces here, since a jump past this initialisation does not compile.
    std::string option = "--" + std::string(value);
    std::replace(option.begin(), option.end(), '_', '-');
    return option;
  }
  return std::string(value);
}

std::string inOurWords(std::string_view text) {
  return graphio::renderHints(text, optionFor);
}

void say(const std::string &text) {
  std::cerr << "vemora: " << inOurWords(text) << '\n';
}

void warn(const std::string &text) {
  std::cerr << "vemora: warning: " << inOurWords(text) << '\n';
}

} // namespace vmr::cli::messages
