/*
 * Reductions, gathers and text transfers, built from blocking MPI calls on 64-bit values. The
 * constructor's rank and process count later size the gather buffer and settle rank 0's case in
 * the exclusive sum. Text travels as its length, then its bytes, so the receiving side can
 * allocate first; send and receive must therefore agree on order, tags and piece size.
 */
#include "distributed/Communicator.h"

namespace vmr::distributed {

// MPI must already be initialised when this runs.
Communicator::Communicator() {
  MPI_Comm_rank(MPI_COMM_WORLD, &me);
  MPI_Comm_size(MPI_COMM_WORLD, &count);
}

void Communicator::barrier() const {
  MPI_Barrier(MPI_COMM_WORLD);
}

std::uint64_t Communicator::sum(std::uint64_t value) const {
  std::uint64_t total = 0;
  MPI_Allreduce(&value, &total, 1, MPI_UINT64_T, MPI_SUM, MPI_COMM_WORLD);
  return total;
}

std::uint64_t Communicator::max(std::uint64_t value) const {
  std::uint64_t out = 0;
  MPI_Allreduce(&value, &out, 1, MPI_UINT64_T, MPI_MAX, MPI_COMM_WORLD);
  return out;
}

std::uint64_t Communicator::min(std::uint64_t value) const {
  std::uint64_t out = 0;
  MPI_Allreduce(&value, &out, 1, MPI_UINT64_T, MPI_MIN, MPI_COMM_WORLD);
  return out;
}

bool Communicator::any(bool value) const {
  // The maximum of zeros and ones is 1 as soon as one process passes true.
  return max(value ? 1 : 0) != 0;
}

std::uint64_t Communicator::exclusiveSum(std::uint64_t value) const {
  std::uint64_t out = 0;
  MPI_Exscan(&value, &out, 1, MPI_UINT64_T, MPI_SUM, MPI_COMM_WORLD);
  // MPI_Exscan leaves rank 0's output undefined, hence the explicit 0. Values 3, 5, 2 give 0, 3,
  // 8.
  return me == 0 ? 0 : out;
}

std::vector<std::uint64_t> Communicator::gather(std::uint64_t value) const {
  std::vector<std::uint64_t> all(count);
  MPI_Allgather(&value, 1, MPI_UINT64_T, all.data(), 1, MPI_UINT64_T, MPI_COMM_WORLD);
  return all;
}

void Communicator::broadcast(std::string &text, int root) const {
  std::uint64_t size = text.size();
  broadcast(size, root);
  text.resize(size);
  // Every process now has the same size, so all skip this call together for empty text.
  if (size > 0)
    MPI_Bcast(text.data(), static_cast<int>(size), MPI_BYTE, root, MPI_COMM_WORLD);
}

void Communicator::send(const std::string &text, int to) {
  sendValue<std::uint64_t>(text.size(), to);
  // In pieces of at most 1 GiB: MPI counts are ints.
  constexpr std::size_t piece = std::size_t(1) << 30;
  for (std::size_t at = 0; at < text.size(); at += piece)
    MPI_Send(text.data() + at, static_cast<int>(std::min(piece, text.size() - at)), MPI_BYTE, to, 2,
             MPI_COMM_WORLD);
  // sendValue has already counted the length's own 8 bytes.
  sent += text.size();
}

std::string Communicator::receive(int from) const {
  std::string text(receiveValue<std::uint64_t>(from), '\0');
  constexpr std::size_t piece = std::size_t(1) << 30;
  for (std::size_t at = 0; at < text.size(); at += piece)
    MPI_Recv(text.data() + at, static_cast<int>(std::min(piece, text.size() - at)), MPI_BYTE, from,
             2, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  return text;
}

} // namespace vmr::distributed
