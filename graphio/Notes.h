// NoteSink: where a reader sends remarks that do not stop it (columns it
// ignores, a naming fallback). Each note is one located line without the
// program name, for instance "g.edges:3: note: columns after the second
// are ignored".
#ifndef VEMORA_GRAPHIO_NOTES_H
#define VEMORA_GRAPHIO_NOTES_H

#include <functional>
#include <string>

namespace vmr::graphio {

using NoteSink = std::function<void(const std::string &)>;

} // namespace vmr::graphio

#endif
