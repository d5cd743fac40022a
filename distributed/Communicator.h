// Communicator: the few MPI operations the program uses, over
// MPI_COMM_WORLD, typed for the vectors of plain values it sends.
//
// Every call is collective unless it says otherwise: all processes make it
// in the same order. MPI's errors abort the whole job (MPI_ERRORS_ARE_FATAL,
// the default), so a call never returns a failure. Exchanges count their
// bytes (sent to other processes), so that the summary can report the
// traffic of each step.
#ifndef VEMORA_DISTRIBUTED_COMMUNICATOR_H
#define VEMORA_DISTRIBUTED_COMMUNICATOR_H

#include <mpi.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace vmr::distributed {

class Communicator {
public:
  Communicator();

  int rank() const { return me; }
  int size() const { return count; }
  bool leader() const { return me == 0; }

  // Bytes this process has sent to others so far.
  std::uint64_t bytesSent() const { return sent; }

  void barrier() const;
  std::uint64_t sum(std::uint64_t value) const;
  std::uint64_t max(std::uint64_t value) const;
  std::uint64_t min(std::uint64_t value) const;
  bool any(bool value) const;
  // The sum of value over the processes of lower rank (0 on rank 0).
  std::uint64_t exclusiveSum(std::uint64_t value) const;
  // value from every process, by rank.
  std::vector<std::uint64_t> gather(std::uint64_t value) const;

  // root's value on every process.
  void broadcast(std::string &text, int root) const;
  template <class T> void broadcast(T &value, int root) const {
    static_assert(std::is_trivially_copyable_v<T>);
    MPI_Bcast(&value, sizeof(T), MPI_BYTE, root, MPI_COMM_WORLD);
  }

  // outgoing[r] goes to process r; returns what came, by sender in rank
  // order (sender 0's values first), each sender's values in the order sent.
  // received[r], when given, is how many came from process r. outgoing is
  // emptied as it is sent, so that its memory and the result's are not both
  // held twice over.
  template <class T>
  std::vector<T> exchange(std::vector<std::vector<T>> &outgoing,
                          std::vector<std::uint64_t> *received = nullptr);
  template <class T>
  std::vector<T> exchange(std::vector<std::vector<T>> &&outgoing,
                          std::vector<std::uint64_t> *received = nullptr) {
    return exchange(outgoing, received);
  }

  // The same for values already laid out by destination: packed holds
  // counts[0] values for process 0, then counts[1] for process 1, and so on.
  // packed is emptied once sent.
  template <class T>
  std::vector<T> exchangePacked(std::vector<T> &packed, const std::vector<std::uint64_t> &counts,
                                std::vector<std::uint64_t> *received = nullptr);

  // Point to point, for the steps that go from rank to rank in order.
  void send(const std::string &text, int to);
  std::string receive(int from) const;
  template <class T> void sendValue(const T &value, int to) {
    static_assert(std::is_trivially_copyable_v<T>);
    MPI_Send(&value, sizeof(T), MPI_BYTE, to, 1, MPI_COMM_WORLD);
    sent += sizeof(T);
  }
  template <class T> T receiveValue(int from) const {
    T value;
    MPI_Recv(&value, sizeof(T), MPI_BYTE, from, 1, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return value;
  }

private:
  int me = 0;
  int count = 1;
  std::uint64_t sent = 0;
};

} // namespace vmr::distributed

#include "distributed/Communicator.cxx"

#endif
