/*
 * Replaces the hints in a message with command-line options: inOurWords hands the text to
 * graphio::renderHints along with optionFor, which turns one setting and its value into words.
 */
#include "distributed/Messages.h"

#include "graphio/Hint.h"

#include <algorithm>

namespace vmr::distributed {

namespace {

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
    return "vemora's --comments " + std::string(value);
  // Underscores become hyphens, so a value max_steps gives --max-steps.
  case Setting::Parameter: {
    std::string option = "--" + std::string(value);
    std::replace(option.begin(), option.end(), '_', '-');
    return option;
  }
  // These settings have no option of their own here and share the general word below.
  case Setting::WholeDrawing:
  case Setting::PluginList:
  case Setting::AnyMeasure:
  case Setting::Truth:
    break;
  }
  return "vemora";
}

} // namespace

std::string inOurWords(std::string_view text) {
  return graphio::renderHints(text, optionFor);
}

} // namespace vmr::distributed
