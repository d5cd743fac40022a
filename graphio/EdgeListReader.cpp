/*
 * Turns text arriving in blocks into a graph: feed settles the byte-order mark, process cuts the
 * bytes into lines, parseLine queues a line's two names, and flush turns queued names into node
 * numbers and kept edges. Queued names are views into the caller's block or into carry, so flush
 * has to run before either is given up. The line counter is raised before a line is parsed, which
 * makes the numbers in messages 1-based. finish moves the graph out, so a parser serves one input.
 */
#include "EdgeListReader.h"

#include "Errors.h"
#include "InputSource.h"

#include <array>
#include <cstring>
#include <memory>

namespace vmr::graphio {

namespace {

enum ByteClass : unsigned char { NAME = 0, SEPARATOR = 1, NUL = 2 };

constexpr std::array<unsigned char, 256> makeClasses() {
  // Zero-filling makes NAME the class of every byte not set below, the bytes of UTF-8 names
  // included. '\n' needs no class, since process cuts lines before they are classified.
  std::array<unsigned char, 256> c{};
  c[' '] = c['\t'] = c[','] = c['\r'] = c['\v'] = c['\f'] = SEPARATOR;
  c[0] = NUL;
  return c;
}
constexpr std::array<unsigned char, 256> byteClass = makeClasses();

inline unsigned char classOf(char c) {
  // Without the cast, a byte such as 0xC3 would be a negative index where char is signed.
  return byteClass[static_cast<unsigned char>(c)];
}

const char bom[3] = {'\xEF', '\xBB', '\xBF'};

constexpr std::size_t batchSize = 256;

} // namespace

EdgeListParser::EdgeListParser(std::string displayName, NoteSink notes)
    : file(std::move(displayName)), notes(std::move(notes)) {
  result.directed = false;
  batch.reserve(batchSize);
}

void EdgeListParser::fail(const std::string &reason) const {
  throw InputError(file, line, reason);
}

void EdgeListParser::feed(const char *data, std::size_t size) {
  if (atStart) {
    // A piece may hold fewer than three bytes, so they gather in head. Pieces of 1, 1 and 5 bytes
    // fill head and leave 4 bytes for the last call below.
    while (size > 0 && head.size() < 3) {
      head.push_back(*data++);
      --size;
    }
    if (head.size() < 3)
      return;
    atStart = false;
    if (std::memcmp(head.data(), bom, 3) != 0)
      process(head.data(), head.size());
  }
  process(data, size);
}

void EdgeListParser::process(const char *data, std::size_t size) {
  const char *p = data;
  const char *end = data + size;
  if (!carry.empty()) {
    const char *nl = static_cast<const char *>(std::memchr(p, '\n', size));
    const char *upTo = nl != nullptr ? nl : end;
    // Tested before appending, so carry stays within the limit even when a line without an end
    // arrives over many feeds.
    if (carry.size() + static_cast<std::size_t>(upTo - p) > limits::maxLineBytes) {
      ++line;
      fail("line is longer than " + std::to_string(limits::maxLineBytes) + " bytes");
    }
    carry.append(p, upTo);
    if (nl == nullptr)
      return;
    ++line;
    parseLine(carry.data(), carry.data() + carry.size());
    // The batch may point into carry, so it is emptied before carry is cleared.
    flush();
    carry.clear();
    p = nl + 1;
  }
  while (p < end) {
    const char *nl =
        static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (nl == nullptr) {
      if (static_cast<std::size_t>(end - p) > limits::maxLineBytes) {
        ++line;
        fail("line is longer than " + std::to_string(limits::maxLineBytes) + " bytes");
      }
      // The batch points into data, which the caller may overwrite once this returns; only the
      // unfinished tail is copied.
      flush();
      carry.assign(p, end);
      return;
    }
    ++line;
    parseLine(p, nl);
    p = nl + 1;
  }
  flush();
}

LoadedGraph EdgeListParser::finish() {
  if (atStart) {
    atStart = false;
    process(head.data(), head.size());
  }
  if (!carry.empty()) {
    ++line;
    parseLine(carry.data(), carry.data() + carry.size());
    flush();
    carry.clear();
  }
  result.addKeptEdges();
  return std::move(result);
}

unsigned int EdgeListParser::nodeFor(std::string_view name, std::uint64_t hash) {
  auto [index, inserted] = result.names.insertHashed(name, hash);
  // Indices start at 0, so a new name at index maxNodes is one too many.
  if (inserted && index >= limits::maxNodes)
    fail("more than " + std::to_string(limits::maxNodes) + " nodes");
  return index;
}

void EdgeListParser::flush() {
  constexpr std::size_t ahead = 8;
  for (Pending &e : batch) {
    e.sourceHash = hashName(e.source);
    e.targetHash = hashName(e.target);
  }
  // Primes the first 8 edges; the main loop then asks for edge i + 8 while it resolves edge i. In
  // a batch of 20, edge 19 is fetched at i = 11.
  for (std::size_t i = 0; i < batch.size() && i < ahead; ++i) {
    result.names.prefetch(batch[i].sourceHash);
    result.names.prefetch(batch[i].targetHash);
  }
  // line is borrowed below for the edge being resolved, then restored for the lines still to come.
  std::size_t lastLine = line;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (i + ahead < batch.size()) {
      result.names.prefetch(batch[i + ahead].sourceHash);
      result.names.prefetch(batch[i + ahead].targetHash);
    }
    const Pending &e = batch[i];
    line = e.line; // for the messages of nodeFor
    unsigned int source = nodeFor(e.source, e.sourceHash);
    unsigned int target = nodeFor(e.target, e.targetHash);
    if (edges >= limits::maxEdges)
      fail("more than " + std::to_string(limits::maxEdges) + " edges");
    result.keepEdge(source, target);
    ++edges;
  }
  line = lastLine;
  batch.clear();
}

// Expects a line without its '\n'. "a, b\t7\r" queues a and b and counts 7 as an extra column;
// "a,,b" is also a and b, because a run of separators counts as one.
void EdgeListParser::parseLine(const char *p, const char *end) {
  if (static_cast<std::size_t>(end - p) > limits::maxLineBytes)
    fail("line is longer than " + std::to_string(limits::maxLineBytes) + " bytes");
  while (p < end && classOf(*p) == SEPARATOR)
    ++p;
  if (p == end || *p == '#' || *p == '%')
    return;
  const char *sourceBegin = p;
  while (p < end && classOf(*p) == NAME)
    ++p;
  if (p < end && classOf(*p) == NUL)
    fail("NUL byte in a node name (is this a binary file?)");
  const char *sourceEnd = p;
  while (p < end && classOf(*p) == SEPARATOR)
    ++p;
  if (p == end)
    fail("only one node name on the line; an edge needs a source and a target");
  const char *targetBegin = p;
  while (p < end && classOf(*p) == NAME)
    ++p;
  if (p < end && classOf(*p) == NUL)
    fail("NUL byte in a node name (is this a binary file?)");
  const char *targetEnd = p;
  while (p < end && classOf(*p) == SEPARATOR)
    ++p;
  // Trailing separators are already skipped, so a final tab or CR does not count as a third
  // column.
  if (p < end && !notedExtraColumns) {
    notedExtraColumns = true;
    if (notes)
      notes(location(file, line) +
            "note: columns after the second are ignored (here and on later lines)");
  }
  for (auto [first, last] :
       {std::make_pair(sourceBegin, sourceEnd), std::make_pair(targetBegin, targetEnd)})
    if (static_cast<std::size_t>(last - first) > limits::maxNameBytes)
      fail("node name is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
  batch.push_back(
      Pending{std::string_view(sourceBegin, static_cast<std::size_t>(sourceEnd - sourceBegin)),
              std::string_view(targetBegin, static_cast<std::size_t>(targetEnd - targetBegin)),
              line, 0, 0});
  if (batch.size() == batchSize)
    flush();
}

LoadedGraph readEdgeList(InputSource &input, NoteSink notes) {
  constexpr std::size_t block = std::size_t(1) << 20;
  std::unique_ptr<char[]> buffer(new char[block]);
  EdgeListParser parser(input.displayName(), std::move(notes));
  for (;;) {
    // One buffer serves all reads, because feed keeps no view into it after returning.
    std::size_t n = input.read(buffer.get(), block);
    if (n == 0)
      break;
    parser.feed(buffer.get(), n);
  }
  return parser.finish();
}

} // namespace vmr::graphio
