// The words of vemora-mpi's messages: the hints of graphio's messages
// (graphio/Hint.h) as the program's options, spelt as vemora's.
#ifndef VEMORA_DISTRIBUTED_MESSAGES_H
#define VEMORA_DISTRIBUTED_MESSAGES_H

#include <string>
#include <string_view>

namespace vmr::distributed {

// text with its hints as vemora-mpi's options.
std::string inOurWords(std::string_view text);

} // namespace vmr::distributed

#endif
