// The template body of Communicator::exchange (see Communicator.h).
#ifndef VEMORA_DISTRIBUTED_COMMUNICATOR_H
#error "include distributed/Communicator.h, not this file"
#endif

#include <algorithm>
#include <climits>
#include <cstring>

namespace vmr::distributed {

// MPI counts are ints: the values go in rounds of at most 2^30 per pair of
// processes, as a type of sizeof(T) bytes.
template <class T>
std::vector<T> Communicator::exchange(std::vector<std::vector<T>> &outgoing,
                                      std::vector<std::uint64_t> *received) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::vector<std::uint64_t> counts(count), incoming(count);
  for (int r = 0; r < count; ++r)
    counts[r] = outgoing[r].size();
  MPI_Alltoall(counts.data(), 1, MPI_UINT64_T, incoming.data(), 1, MPI_UINT64_T, MPI_COMM_WORLD);
  std::vector<std::uint64_t> inAt(count + 1, 0);
  for (int r = 0; r < count; ++r)
    inAt[r + 1] = inAt[r] + incoming[r];
  std::uint64_t largest = 0;
  for (int r = 0; r < count; ++r) {
    largest = std::max({largest, counts[r], incoming[r]});
    if (r != me)
      sent += counts[r] * sizeof(T);
  }
  largest = max(largest);
  MPI_Datatype type;
  MPI_Type_contiguous(static_cast<int>(sizeof(T)), MPI_BYTE, &type);
  MPI_Type_commit(&type);
  std::vector<T> values(inAt[count]);
  constexpr std::uint64_t round = std::uint64_t(1) << 30;
  std::vector<int> sendCounts(count), sendAt(count), recvCounts(count), recvAt(count);
  std::vector<T> packed, landed;
  const bool single = largest <= round;
  for (std::uint64_t done = 0; done == 0 || done < largest; done += round) {
    std::uint64_t outTotal = 0, inTotal = 0;
    for (int r = 0; r < count; ++r) {
      sendCounts[r] = static_cast<int>(std::min(round, counts[r] - std::min(counts[r], done)));
      recvCounts[r] = static_cast<int>(std::min(round, incoming[r] - std::min(incoming[r], done)));
      sendAt[r] = static_cast<int>(outTotal);
      recvAt[r] = static_cast<int>(inTotal);
      outTotal += static_cast<std::uint64_t>(sendCounts[r]);
      inTotal += static_cast<std::uint64_t>(recvCounts[r]);
    }
    packed.resize(outTotal);
    for (int r = 0; r < count; ++r) {
      if (sendCounts[r] > 0)
        std::memcpy(packed.data() + sendAt[r], outgoing[r].data() + done,
                    static_cast<std::size_t>(sendCounts[r]) * sizeof(T));
      if (single)
        outgoing[r] = std::vector<T>();
    }
    // In one round the values land where they belong at once.
    T *into = values.data();
    if (!single) {
      landed.resize(inTotal);
      into = landed.data();
    }
    MPI_Alltoallv(packed.data(), sendCounts.data(), sendAt.data(), type, into, recvCounts.data(),
                  recvAt.data(), type, MPI_COMM_WORLD);
    if (!single)
      for (int r = 0; r < count; ++r)
        if (recvCounts[r] > 0)
          std::memcpy(values.data() + inAt[r] + done, landed.data() + recvAt[r],
                      static_cast<std::size_t>(recvCounts[r]) * sizeof(T));
    if (largest == 0)
      break;
  }
  MPI_Type_free(&type);
  for (auto &out : outgoing)
    out = std::vector<T>();
  if (received != nullptr)
    *received = incoming;
  return values;
}

} // namespace vmr::distributed
