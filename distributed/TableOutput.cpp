/*
 * Gathers the table on process 0: each process formats its own rows as one string, and process 0
 * appends them in rank order between header and end. Output errors are held in a Verdict until all
 * processes settle it together.
 */
#include "distributed/TableOutput.h"

#include "distributed/JobFailure.h"

namespace vmr::distributed {

namespace {

const std::string column = "community";

std::string rowsOf(graphio::TableFormat format, const GraphPart &part,
                   const std::vector<std::uint32_t> &numbers) {
  std::string text;
  std::uint32_t i = 0;
  part.names.forEach([&](std::string_view name) {
    // Here i is the position within the part, so numbers needs an entry for each name; with first
    // 100, the third name takes numbers[2] and node 102.
    graphio::appendTableRow(text, format, column, true, name, numbers[i],
                            std::uint64_t(part.first) + i);
    ++i;
  });
  return text;
}

} // namespace

void writeTableInOrder(Communicator &world, graphio::Sink *out, graphio::TableFormat format,
                       const GraphPart &part, const std::vector<std::uint32_t> &numbers) {
  Verdict verdict;
  if (!world.leader()) {
    world.send(rowsOf(format, part, numbers), 0);
  } else {
    // The others' rows are received even after a failure, so that no
    // process waits for ever on its send.
    auto put = [&](const std::string &text) {
      if (verdict.failed())
        return;
      try {
        out->append(text);
      } catch (...) {
        verdict.capture();
      }
    };
    std::string head;
    graphio::appendTableHeader(head, format, column);
    put(head);
    put(rowsOf(format, part, numbers));
    // The receive is evaluated before put checks the verdict, so it also runs after a failure.
    for (int r = 1; r < world.size(); ++r)
      put(world.receive(r));
    std::string end;
    graphio::appendTableEnd(end, format, part.nodes);
    put(end);
  }
  verdict.settle(world);
}

} // namespace vmr::distributed
