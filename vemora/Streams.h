// The host's message streams. Both write to standard error until redirected;
// tests redirect them to capture exact lines.
#ifndef VEMORA_STREAMS_H
#define VEMORA_STREAMS_H

#include <ostream>

namespace vmr {

std::ostream &error();
std::ostream &warning();
// The stream given must outlive its use; pass std::cerr to restore.
void setErrorStream(std::ostream &os);
void setWarningStream(std::ostream &os);

} // namespace vmr

#endif
