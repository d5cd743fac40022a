// The template bodies of Communicator's exchanges (see Communicator.h).
#ifndef VEMORA_DISTRIBUTED_COMMUNICATOR_H
#error "include distributed/Communicator.h, not this file"
#endif

#include <algorithm>
#include <climits>
#include <cstring>

namespace vmr::distributed {

// Flattens the per-process lists in rank order and hands them to exchangePacked. outgoing needs
// one list per process, empty where there is nothing to send.
template <class T>
std::vector<T> Communicator::exchange(std::vector<std::vector<T>> &outgoing,
                                      std::vector<std::uint64_t> *received) {
  std::vector<std::uint64_t> counts(count);
  std::uint64_t total = 0;
  for (int r = 0; r < count; ++r)
    total += counts[r] = outgoing[r].size();
  std::vector<T> packed;
  packed.reserve(total);
  for (auto &out : outgoing) {
    packed.insert(packed.end(), out.begin(), out.end());
    // Assigning a new vector gives the memory back, which clear() would not. The outer vector
    // keeps its size, so a caller can refill it for another exchange.
    out = std::vector<T>();
  }
  return exchangePacked(packed, counts, received);
}

// MPI counts and displacements are ints: the values go, as a type of
// sizeof(T) bytes, in rounds of at most INT_MAX / P per pair of processes,
// so that no total passes INT_MAX.
template <class T>
std::vector<T> Communicator::exchangePacked(std::vector<T> &packed,
                                            const std::vector<std::uint64_t> &counts,
                                            std::vector<std::uint64_t> *received) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::vector<std::uint64_t> incoming(count);
  // Each process tells every other how many values to expect, which fixes the receive layout
  // before any data moves.
  MPI_Alltoall(counts.data(), 1, MPI_UINT64_T, incoming.data(), 1, MPI_UINT64_T, MPI_COMM_WORLD);
  // Running sums: process r's values start at outAt[r] in packed and at inAt[r] in values. Counts
  // 2, 0, 3 give 0, 2, 2, 5, the last being the total.
  std::vector<std::uint64_t> outAt(count + 1, 0), inAt(count + 1, 0);
  std::uint64_t largest = 0;
  for (int r = 0; r < count; ++r) {
    outAt[r + 1] = outAt[r] + counts[r];
    inAt[r + 1] = inAt[r] + incoming[r];
    largest = std::max({largest, counts[r], incoming[r]});
    // What a process sends to itself is not traffic.
    if (r != me)
      sent += counts[r] * sizeof(T);
  }
  // The largest pair over the whole job, so that all processes take the same branch and make the
  // same number of collective calls; a local maximum could leave some waiting in MPI_Alltoallv.
  largest = max(largest);
  MPI_Datatype type;
  MPI_Type_contiguous(static_cast<int>(sizeof(T)), MPI_BYTE, &type);
  MPI_Type_commit(&type);
  std::vector<T> values(inAt[count]);
  // With 4 processes a round carries up to 536870911 values per pair, and four such shares still
  // fit an int.
  const std::uint64_t round = static_cast<std::uint64_t>(INT_MAX / count);
  std::vector<int> sendCounts(count), sendAt(count), recvCounts(count), recvAt(count);
  if (largest <= round) {
    // One round: the values go from where they are to where they belong.
    for (int r = 0; r < count; ++r) {
      sendCounts[r] = static_cast<int>(counts[r]);
      recvCounts[r] = static_cast<int>(incoming[r]);
      sendAt[r] = static_cast<int>(outAt[r]);
      recvAt[r] = static_cast<int>(inAt[r]);
    }
    MPI_Alltoallv(packed.data(), sendCounts.data(), sendAt.data(), type, values.data(),
                  recvCounts.data(), recvAt.data(), type, MPI_COMM_WORLD);
    MPI_Type_free(&type);
    packed = std::vector<T>();
    if (received != nullptr)
      *received = incoming;
    return values;
  }
  // Several rounds: each pair's values in pieces, packed into a buffer of
  // their own and landed from another.
  std::vector<T> piece, landed;
  // A process with nothing left still joins each remaining round, with zero counts.
  for (std::uint64_t done = 0; done < largest; done += round) {
    std::uint64_t outTotal = 0, inTotal = 0;
    for (int r = 0; r < count; ++r) {
      // The inner min stops the unsigned subtraction from wrapping once a pair is finished. With
      // round 4 and 10 values, done = 0, 4, 8 sends 4, 4, 2; a pair of 3 values sends 3, then 0.
      sendCounts[r] = static_cast<int>(std::min(round, counts[r] - std::min(counts[r], done)));
      recvCounts[r] = static_cast<int>(std::min(round, incoming[r] - std::min(incoming[r], done)));
      sendAt[r] = static_cast<int>(outTotal);
      recvAt[r] = static_cast<int>(inTotal);
      outTotal += static_cast<std::uint64_t>(sendCounts[r]);
      inTotal += static_cast<std::uint64_t>(recvCounts[r]);
    }
    piece.resize(outTotal);
    // Finished pairs are skipped because outAt[r] + done would point beyond their own values.
    for (int r = 0; r < count; ++r)
      if (sendCounts[r] > 0)
        std::memcpy(piece.data() + sendAt[r], packed.data() + outAt[r] + done,
                    static_cast<std::size_t>(sendCounts[r]) * sizeof(T));
    landed.resize(inTotal);
    MPI_Alltoallv(piece.data(), sendCounts.data(), sendAt.data(), type, landed.data(),
                  recvCounts.data(), recvAt.data(), type, MPI_COMM_WORLD);
    // Each piece lands at its sender's start plus done, so the result has the same order as a
    // single round would give.
    for (int r = 0; r < count; ++r)
      if (recvCounts[r] > 0)
        std::memcpy(values.data() + inAt[r] + done, landed.data() + recvAt[r],
                    static_cast<std::size_t>(recvCounts[r]) * sizeof(T));
  }
  MPI_Type_free(&type);
  // Every round reads from packed, so it can be released only after the loop.
  packed = std::vector<T>();
  if (received != nullptr)
    *received = incoming;
  return values;
}

} // namespace vmr::distributed
