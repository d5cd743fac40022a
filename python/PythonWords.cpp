#include "python/PythonWords.h"

#include "graphio/Hint.h"

namespace vmr::python {

using graphio::Setting;

std::string argumentFor(Setting setting, std::string_view value) {
  switch (setting) {
  case Setting::Weights:
    return "weights=True";
  case Setting::InputFormat:
    return "format='" + std::string(value) + "'";
  case Setting::Delimiter:
    return value.empty() ? "delimiter=" : "delimiter='" + std::string(value) + "'";
  case Setting::Header:
    return "header=True";
  case Setting::NoHeader:
    return "header=False";
  case Setting::Comments:
    // The module does not offer the comment rule: the command line does.
    return "the command line's --comments " + std::string(value);
  case Setting::WholeDrawing:
    return "whole=True";
  case Setting::PluginList:
    return "vemora.plugins()";
  case Setting::AnyMeasure:
    return "vemora.run()";
  case Setting::Truth:
    // The module reads no community table: the command line does.
    return "the command line's --truth";
  case Setting::Parameter:
    return std::string(value) + "=";
  }
  return std::string(value);
}

std::string inPythonWords(std::string_view text) {
  return graphio::renderHints(text, argumentFor);
}

} // namespace vmr::python
