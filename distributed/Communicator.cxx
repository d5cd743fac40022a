// The template body of Communicator::exchangeBytes (see Communicator.h).
#ifndef VEMORA_DISTRIBUTED_COMMUNICATOR_H
#error "include distributed/Communicator.h, not this file"
#endif

#include <algorithm>
#include <climits>
#include <cstring>

namespace vmr::distributed {

// An all-to-all exchange of byte counts of any size: MPI counts are ints, so
// the bytes go in rounds of at most 1 GiB per pair of processes.
template <class Source>
std::vector<char> Communicator::exchangeBytes(Source source,
                                              const std::vector<std::uint64_t> &counts,
                                              std::vector<std::uint64_t> &incoming) {
  incoming.assign(count, 0);
  MPI_Alltoall(counts.data(), 1, MPI_UINT64_T, incoming.data(), 1, MPI_UINT64_T, MPI_COMM_WORLD);
  std::vector<std::uint64_t> inAt(count + 1, 0);
  for (int r = 0; r < count; ++r)
    inAt[r + 1] = inAt[r] + incoming[r];
  std::vector<char> bytes(inAt[count]);
  for (int r = 0; r < count; ++r)
    if (r != me)
      sent += counts[r];
  constexpr std::uint64_t round = std::uint64_t(1) << 30;
  std::uint64_t largest = 0;
  for (int r = 0; r < count; ++r)
    largest = std::max({largest, counts[r], incoming[r]});
  largest = max(largest);
  std::vector<int> sendCounts(count), sendAt(count), recvCounts(count), recvAt(count);
  std::vector<char> outBuffer, inBuffer;
  for (std::uint64_t done = 0; done < largest || done == 0; done += round) {
    int outTotal = 0, inTotal = 0;
    for (int r = 0; r < count; ++r) {
      sendCounts[r] = static_cast<int>(std::min(round, counts[r] - std::min(counts[r], done)));
      recvCounts[r] = static_cast<int>(std::min(round, incoming[r] - std::min(incoming[r], done)));
      sendAt[r] = outTotal;
      recvAt[r] = inTotal;
      outTotal += sendCounts[r];
      inTotal += recvCounts[r];
    }
    outBuffer.resize(static_cast<std::size_t>(outTotal));
    for (int r = 0; r < count; ++r)
      if (sendCounts[r] > 0)
        std::memcpy(outBuffer.data() + sendAt[r], source(r) + done,
                    static_cast<std::size_t>(sendCounts[r]));
    inBuffer.resize(static_cast<std::size_t>(inTotal));
    MPI_Alltoallv(outBuffer.data(), sendCounts.data(), sendAt.data(), MPI_BYTE, inBuffer.data(),
                  recvCounts.data(), recvAt.data(), MPI_BYTE, MPI_COMM_WORLD);
    for (int r = 0; r < count; ++r)
      if (recvCounts[r] > 0)
        std::memcpy(bytes.data() + inAt[r] + done, inBuffer.data() + recvAt[r],
                    static_cast<std::size_t>(recvCounts[r]));
    if (largest == 0)
      break;
  }
  return bytes;
}

} // namespace vmr::distributed
