// The module's drawing functions: a graph and its communities as a picture,
// through the same drawing calls as `vemora draw`.
#ifndef VEMORA_PYTHON_DRAWING_H
#define VEMORA_PYTHON_DRAWING_H

#include <pybind11/pybind11.h>

namespace vmr::python {

// Adds draw() to the module.
void bindDrawing(pybind11::module_ &m);

} // namespace vmr::python

#endif
