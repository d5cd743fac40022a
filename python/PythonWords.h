// The hints of library messages (graphio/Hint.h) in the Python module's
// words: weights=True, format='gml', delimiter='tab', header=True or False,
// whole=True, vemora.plugins(), vemora.run(), and a measure's parameter as
// its keyword argument (threads=, weight=).
#ifndef VEMORA_PYTHON_PYTHONWORDS_H
#define VEMORA_PYTHON_PYTHONWORDS_H

#include "graphio/Hint.h"

#include <string>
#include <string_view>

namespace vmr::python {

// The module's words for a setting.
std::string argumentFor(graphio::Setting setting, std::string_view value);
// text with its hints in the module's words.
std::string inPythonWords(std::string_view text);

} // namespace vmr::python

#endif
