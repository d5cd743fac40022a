// The hints of library messages (graphio/Hint.h) in the Python module's
// words: weights=True, format='gml', delimiter='tab', header=True or False,
// whole=True, vemora.plugins(), vemora.run(), and a measure's parameter as
// its keyword argument (threads=, weight=).
#ifndef VEMORA_PYTHON_PYTHONWORDS_H
#define VEMORA_PYTHON_PYTHONWORDS_H

#include <string>
#include <string_view>

namespace vmr::python {

std::string inPythonWords(std::string_view text);

} // namespace vmr::python

#endif
