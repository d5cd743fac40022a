// ReadProgress: what an InputSource tells whoever watches a read: the input's
// size when it is known in advance, then how many bytes have been read so far.
// The command line's terminal display implements it; a library caller that
// wants no display passes none.
#ifndef VEMORA_GRAPHIO_READPROGRESS_H
#define VEMORA_GRAPHIO_READPROGRESS_H

#include <cstdint>

namespace vmr::graphio {

class ReadProgress {
public:
  virtual ~ReadProgress() = default;
  // The input's size in bytes, 0 when it is not known in advance.
  virtual void setTotal(std::uint64_t bytes) = 0;
  // Called after each block with the bytes read so far.
  virtual void bytesRead(std::uint64_t done) = 0;
};

} // namespace vmr::graphio

#endif
