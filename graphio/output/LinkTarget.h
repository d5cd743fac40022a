// Where writing a path lands: the path itself, or for a symbolic link the
// file at the end of its chain of links, whether that file exists or not
// (a dangling link names the file to create). Shared by OutputFile, which
// writes there and keeps the links, and by the same-file check.
#ifndef VEMORA_GRAPHIO_LINKTARGET_H
#define VEMORA_GRAPHIO_LINKTARGET_H

#include <string>

namespace vmr::graphio {

// The end of path's chain of symbolic links, relative links taken from the
// directory of the link; path itself when it is no link. Stops after 40
// links (a loop), returning where it got to.
std::string linkTarget(const std::string &path);

// The directory of path ("." for a bare name) and its last component.
std::string directoryOf(const std::string &path);
std::string baseOf(const std::string &path);

} // namespace vmr::graphio

#endif
