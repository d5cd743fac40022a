#include "distributed/RangeRead.h"

#include "distributed/JobFailure.h"
#include "distributed/NodeRanges.h"
#include "graphio/Errors.h"
#include "graphio/edgelist/EdgeListBlock.h"
#include "graphio/edgelist/EdgeListDialect.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/graph/NameTable.h"
#include "graphio/input/ContentFormat.h"
#include "graphio/input/InputSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vmr::distributed {

using graphio::InputError;

namespace {

constexpr std::uint64_t none = UINT64_MAX;

bool isLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// A file read with pread, every failure an InputError naming it.
class RangeFile {
public:
  explicit RangeFile(const std::string &path) : path(path) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
      fail("cannot open");
    bytes = static_cast<std::uint64_t>(st.st_size);
  }
  ~RangeFile() {
    if (fd >= 0)
      ::close(fd);
  }
  RangeFile(const RangeFile &) = delete;
  RangeFile &operator=(const RangeFile &) = delete;

  std::uint64_t size() const { return bytes; }

  // Bytes [at, at + count) (fewer at the end of the file).
  std::string read(std::uint64_t at, std::uint64_t count) const {
    count = at >= bytes ? 0 : std::min(count, bytes - at);
    std::string out(count, '\0');
    for (std::uint64_t done = 0; done < count;) {
      const ssize_t n = ::pread(fd, out.data() + done, count - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        fail(n < 0 ? "read failed" : "the file became shorter while read");
      done += static_cast<std::uint64_t>(n);
    }
    return out;
  }

private:
  [[noreturn]] void fail(const char *what) const {
    const int error = errno;
    throw InputError(
        path, 0, std::string(what) + (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
  }

  std::string path;
  int fd = -1;
  std::uint64_t bytes = 0;
};

// What process 0 learns from the first bytes, for every process.
struct Prologue {
  std::uint64_t size = 0;
  std::uint64_t dataStart = 0; // after the byte-order mark, comments before the data and the header
  std::uint64_t linesBefore = 0; // lines before dataStart
  int delimiter = 0;             // a graphio::Delimiter, never Auto
  bool header = false;
  graphio::edgelist::LineRules rules; // which lines are comments, an index column
};

// As vemora's reader takes its sample (EdgeListDialect.h): the complete
// lines of the first 64 KiB after the byte-order mark, at least the first
// line; the whole content when it is no longer.
Prologue readPrologue(const RangeFile &file, const ReadRequest &request, const std::string &name) {
  Prologue p;
  p.size = file.size();
  const std::string head =
      file.read(0, graphio::limits::maxLineBytes + graphio::dialectSampleBytes + 8);
  std::uint64_t bom = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const std::string_view data = std::string_view(head).substr(bom);
  const std::uint64_t total = p.size - bom;
  std::size_t end = 0;
  if (total <= graphio::dialectSampleBytes) {
    end = data.size();
  } else {
    for (std::size_t i = std::min<std::size_t>(data.size(), graphio::dialectSampleBytes); i > 0;
         --i)
      if (isLineEnd(data[i - 1])) {
        end = i;
        break;
      }
    if (end == 0) {
      const std::size_t first = static_cast<std::size_t>(
          std::find_if(data.begin(), data.end(), isLineEnd) - data.begin());
      // A first line longer than the bound leaves the sample empty; the
      // tokeniser then refuses the line.
      end = first < data.size() ? first + 1 : 0;
    }
  }
  const graphio::EdgeListDialect dialect =
      graphio::chooseDialect(data.substr(0, end), request.options, name, request.notes);
  p.delimiter = static_cast<int>(dialect.delimiter);
  p.header = dialect.header;
  p.rules = dialect.rules;
  std::uint64_t skip = dialect.dataStart;
  if (skip > 0 && data[skip - 1] == '\r' && skip < data.size() && data[skip] == '\n')
    ++skip;
  p.dataStart = bom + skip;
  p.linesBefore = dialect.dataStartLine;
  return p;
}

// The first line start at or after at (a line starts after LF, CRLF or a
// lone CR), scanning from at - 1.
std::uint64_t lineStartFrom(const RangeFile &file, std::uint64_t at) {
  constexpr std::uint64_t piece = std::uint64_t(1) << 16;
  for (std::uint64_t from = at - 1; from < file.size(); from += piece) {
    const std::string bytes = file.read(from, piece + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (!isLineEnd(bytes[i]))
        continue;
      if (bytes[i] == '\r' && i + 1 == bytes.size() && from + i + 1 < file.size())
        break; // the next piece tells whether an LF follows
      std::uint64_t start = from + i + 1;
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        ++start;
      return start;
    }
  }
  return file.size();
}

// Lines starting in text (a complete run of lines, or the end of the file).
std::uint64_t countLines(std::string_view text) {
  std::uint64_t lines = 0;
  bool inLine = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++lines;
      inLine = false;
    } else if (c != '\r') {
      inLine = true;
    }
  }
  return lines + (inLine ? 1 : 0);
}

// What a process finds in its range: its names (in order of first
// appearance there), its edges by name index, in line order, and its first
// fault and notes by line within the range.
struct RangeContent {
  graphio::NameTable names;
  std::vector<std::uint32_t> ends; // two per edge
  std::vector<double> weights;     // one per edge, when read
  std::uint64_t lines = 0;
  std::uint64_t faultLine = none;
  std::string fault;
  std::uint64_t extraLine = none;
  bool extraNumeric = false;
  std::uint64_t unweightedLine = none;
};

void tokenizeRange(const RangeFile &file, std::uint64_t begin, std::uint64_t end, const Prologue &p,
                   const ReadRequest &request, RangeContent &out) {
  const auto delimiter = static_cast<graphio::Delimiter>(p.delimiter);
  constexpr std::uint64_t batchBytes = std::uint64_t(32) << 20;
  constexpr std::size_t blockBytes = std::size_t(256) << 10;
  std::vector<graphio::EdgeListBlock> blocks;
  for (std::uint64_t at = begin; at < end && out.faultLine == none;) {
    std::string text = file.read(at, std::min(batchBytes, end - at));
    // Whole lines only, unless the range ends here; a line longer than the
    // batch is taken whole.
    if (at + text.size() < end) {
      std::size_t cut = text.size();
      while (cut > 0 && !isLineEnd(text[cut - 1]))
        --cut;
      if (cut > 0 && text[cut - 1] == '\r')
        text += file.read(at + text.size(), 1); // an LF after it belongs here
      if (cut == 0) {
        const std::uint64_t next = lineStartFrom(file, at + text.size());
        text += file.read(at + text.size(), std::min(end, next) - at - text.size());
        cut = text.size();
      } else if (text[cut - 1] == '\r' && cut < text.size() && text[cut] == '\n') {
        ++cut;
      }
      text.resize(cut);
    }
    at += text.size();
    blocks.clear();
    for (std::size_t from = 0; from < text.size();) {
      std::size_t stop = std::min(text.size(), from + blockBytes);
      while (stop < text.size() && !isLineEnd(text[stop - 1]))
        ++stop;
      if (stop < text.size() && text[stop - 1] == '\r' && text[stop] == '\n')
        ++stop;
      graphio::EdgeListBlock &block = blocks.emplace_back();
      block.begin = text.data() + from;
      block.end = text.data() + stop;
      from = stop;
    }
    const long count = static_cast<long>(blocks.size());
#pragma omp parallel for num_threads(request.threads) schedule(dynamic, 1) if (count > 1)
    for (long k = 0; k < count; ++k)
      graphio::tokenize(blocks[static_cast<std::size_t>(k)], delimiter, p.rules,
                        request.options.weights);
    for (graphio::EdgeListBlock &block : blocks) {
      const std::uint64_t first = out.lines;
      if (block.extraLine != 0 && out.extraLine == none) {
        out.extraLine = first + block.extraLine;
        out.extraNumeric = block.extraNumeric;
      }
      if (block.unweightedLine != 0 && out.unweightedLine == none)
        out.unweightedLine = first + block.unweightedLine;
      for (std::size_t k = 0; k < block.names.size(); ++k) {
        const graphio::NameRef &name = block.names[k];
        out.ends.push_back(
            out.names.insertHashed(std::string_view(name.data, name.size), name.hash).first);
      }
      out.weights.insert(out.weights.end(), block.weights.begin(), block.weights.end());
      if (block.faultLine != 0) {
        out.faultLine = first + block.faultLine;
        out.fault = block.fault;
        out.lines = out.faultLine;
        break;
      }
      out.lines += countLines(std::string_view(block.begin, block.end - block.begin));
    }
  }
}

// The process a name's table entry lives on.
int ownerOfName(std::uint32_t hash, int processes) {
  return static_cast<int>((std::uint64_t(hash) * static_cast<std::uint64_t>(processes)) >> 32);
}

void putName(std::vector<char> &out, std::string_view name) {
  const std::uint32_t size = static_cast<std::uint32_t>(name.size());
  out.insert(out.end(), reinterpret_cast<const char *>(&size),
             reinterpret_cast<const char *>(&size) + sizeof size);
  out.insert(out.end(), name.begin(), name.end());
}

std::string_view takeName(const std::vector<char> &in, std::size_t &at) {
  std::uint32_t size;
  std::memcpy(&size, in.data() + at, sizeof size);
  at += sizeof size;
  const std::string_view name(in.data() + at, size);
  at += size;
  return name;
}

// Step 4: the position of every local name (its index in the whole file's
// order of first appearance), and which of them appear first here.
std::vector<std::uint32_t> numberNames(Communicator &world, const graphio::NameTable &names,
                                       std::vector<std::uint8_t> &firstHere, std::uint64_t &total) {
  const int P = world.size();
  const std::uint32_t k = names.size();
  std::vector<int> owner(k);
  std::vector<std::vector<char>> asked(P);
  for (std::uint32_t i = 0; i < k; ++i) {
    const std::string_view name = names.name(i);
    owner[i] = ownerOfName(static_cast<std::uint32_t>(graphio::hashName(name)), P);
    putName(asked[owner[i]], name);
  }
  std::vector<std::uint64_t> from;
  const std::vector<char> arrived = world.exchange(asked, &from);

  // The table of the names this process answers for: an entry per name, and
  // for every name that came, its entry, in arrival order (rank order).
  graphio::NameTable table;
  std::vector<std::uint32_t> entryOf;
  std::vector<std::vector<std::uint8_t>> first(P);
  std::size_t at = 0;
  for (int r = 0; r < P; ++r) {
    const std::size_t stop = at + from[r];
    while (at < stop) {
      const auto [entry, inserted] = table.insert(takeName(arrived, at));
      entryOf.push_back(entry);
      first[r].push_back(inserted ? 1 : 0);
    }
  }
  std::vector<std::size_t> cameFrom(P);
  for (int r = 0; r < P; ++r)
    cameFrom[r] = first[r].size();
  const std::vector<std::uint8_t> answers = world.exchange(first);

  std::vector<std::size_t> cursor(P, 0);
  std::vector<std::uint64_t> answerAt(P + 1, 0);
  {
    std::vector<std::uint64_t> counts(P, 0);
    for (std::uint32_t i = 0; i < k; ++i)
      ++counts[owner[i]];
    for (int r = 0; r < P; ++r)
      answerAt[r + 1] = answerAt[r] + counts[r];
  }
  firstHere.assign(k, 0);
  std::uint32_t mine = 0;
  for (std::uint32_t i = 0; i < k; ++i) {
    firstHere[i] = answers[answerAt[owner[i]] + cursor[owner[i]]++];
    mine += firstHere[i];
  }
  const std::uint64_t offset = world.exclusiveSum(mine);
  total = world.sum(mine);
  if (total > graphio::limits::maxNodes)
    throw JobFailure(STATUS_BAD_INPUT,
                     "more than " + std::to_string(graphio::limits::maxNodes) + " nodes");
  std::vector<std::uint32_t> position(k, UINT32_MAX);
  std::vector<std::vector<std::uint32_t>> told(P);
  std::uint32_t next = static_cast<std::uint32_t>(offset);
  for (std::uint32_t i = 0; i < k; ++i) {
    if (firstHere[i])
      position[i] = next++;
    told[owner[i]].push_back(position[i]);
  }
  // The table learns the positions from the names' first processes, then
  // answers every process for every name it asked about.
  const std::vector<std::uint32_t> learnt = world.exchange(told);
  std::vector<std::uint32_t> positionOfEntry(table.size(), UINT32_MAX);
  for (std::size_t j = 0; j < learnt.size(); ++j)
    if (learnt[j] != UINT32_MAX)
      positionOfEntry[entryOf[j]] = learnt[j];
  std::vector<std::vector<std::uint32_t>> replies(P);
  std::size_t j = 0;
  for (int r = 0; r < P; ++r)
    for (std::size_t i = 0; i < cameFrom[r]; ++i)
      replies[r].push_back(positionOfEntry[entryOf[j++]]);
  const std::vector<std::uint32_t> positions = world.exchange(replies);
  std::fill(cursor.begin(), cursor.end(), 0);
  for (std::uint32_t i = 0; i < k; ++i)
    position[i] = positions[answerAt[owner[i]] + cursor[owner[i]]++];
  return position;
}

} // namespace

bool rangesReadable(Communicator &world, const ReadRequest &request) {
  Verdict verdict;
  int readable = 0;
  if (world.leader() && request.path != "-") {
    try {
      graphio::InputSource input(request.path);
      const graphio::InputFormat format = graphio::chooseInputFormat(
          request.format, request.path, input.peek(graphio::contentLookBytes), input.displayName());
      struct stat st {};
      readable = format == graphio::InputFormat::EdgeList &&
                 input.compression() == graphio::Compression::None &&
                 ::stat(request.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (...) {
      verdict.capture();
    }
  }
  verdict.settle(world);
  world.broadcast(readable, 0);
  return readable != 0;
}

GraphPart readInRanges(Communicator &world, const ReadRequest &request) {
  const int P = world.size();
  const std::string &name = request.path;
  Verdict verdict;
  std::unique_ptr<RangeFile> file;
  Prologue p;
  try {
    file = std::make_unique<RangeFile>(request.path);
    if (world.leader())
      p = readPrologue(*file, request, name);
  } catch (...) {
    verdict.capture();
  }
  verdict.settle(world);
  world.broadcast(p, 0);

  // Step 2: the ranges, each from a line start.
  RangeContent content;
  std::uint64_t begin = p.dataStart;
  try {
    const std::uint64_t nominal = p.dataStart + (p.size - p.dataStart) * world.rank() / P;
    if (world.rank() > 0 && nominal > p.dataStart)
      begin = lineStartFrom(*file, nominal);
  } catch (...) {
    verdict.capture();
  }
  const std::vector<std::uint64_t> begins = world.gather(begin);
  const std::uint64_t end = world.rank() + 1 < P ? begins[world.rank() + 1] : p.size;

  // Step 3: tokenised; the first fault and the notes located in the file.
  try {
    if (!verdict.failed())
      tokenizeRange(*file, begin, std::max(begin, end), p, request, content);
  } catch (...) {
    verdict.capture();
  }
  verdict.settle(world);
  const std::uint64_t before = p.linesBefore + world.exclusiveSum(content.lines);
  auto located = [&](std::uint64_t line) { return line == none ? none : before + line; };
  const std::uint64_t fault = world.min(located(content.faultLine));
  const std::uint64_t extra = world.min(
      content.extraLine == none ? none : 2 * located(content.extraLine) + content.extraNumeric);
  const std::uint64_t unweighted = world.min(located(content.unweightedLine));
  if (world.leader() && request.notes) {
    std::vector<std::pair<std::uint64_t, std::string>> notes;
    if (extra != none && extra / 2 < fault)
      notes.emplace_back(extra / 2, graphio::extraColumnsNote(request.options.weights, extra % 2));
    if (unweighted != none && unweighted < fault)
      notes.emplace_back(unweighted, graphio::unweightedNote());
    std::sort(notes.begin(), notes.end());
    for (const auto &[line, text] : notes)
      request.notes(graphio::location(name, line) + "note: " + text);
  }
  if (content.faultLine != none)
    verdict.fail(STATUS_BAD_INPUT, located(content.faultLine),
                 InputError(name, located(content.faultLine), content.fault).describe());
  verdict.settle(world);

  const std::uint64_t edges = world.sum(content.ends.size() / 2);
  if (edges > graphio::limits::maxEdges)
    throw JobFailure(STATUS_BAD_INPUT,
                     name + ": more than " + std::to_string(graphio::limits::maxEdges) + " edges");
  if (edges == 0 && world.leader() && request.notes)
    request.notes(graphio::location(name, 0) + "note: no edges were found");

  // Step 4: names numbered in the file's order of first appearance.
  std::vector<std::uint8_t> firstHere;
  std::uint64_t nodes = 0;
  const std::vector<std::uint32_t> position = numberNames(world, content.names, firstHere, nodes);
  const NodeRanges ranges(nodes, P);

  GraphPart part;
  part.nodes = nodes;
  part.edges = edges;
  part.first = ranges.first(world.rank());
  part.count = ranges.count(world.rank());
  part.weighted = request.options.weights;
  part.delimiter = graphio::delimiterName(static_cast<graphio::Delimiter>(p.delimiter));
  part.headerLine = p.header;

  // The names go to the owners of their positions, in position order.
  {
    std::vector<std::vector<char>> outgoing(P);
    for (std::uint32_t i = 0; i < content.names.size(); ++i)
      if (firstHere[i])
        putName(outgoing[ranges.owner(position[i])], content.names.name(i));
    const std::vector<char> arrived = world.exchange(outgoing);
    for (std::size_t at = 0; at < arrived.size();)
      part.names.add(takeName(arrived, at));
  }
  content.names = graphio::NameTable();

  // Step 5: each edge's two entries to the owners of its ends, in rounds of
  // a few million edges, so that what is on its way stays small beside the
  // part; each sender's entries are kept apart and taken in rank order, so
  // that each node's entries come in edge order.
  constexpr std::size_t roundEdges = std::size_t(1) << 22;
  const std::size_t localEdges = content.ends.size() / 2;
  const std::uint64_t rounds = world.max((localEdges + roundEdges - 1) / roundEdges);
  std::vector<std::vector<std::uint64_t>> fromSender(P);
  std::vector<std::vector<double>> weightsFromSender(P);
  std::vector<std::uint64_t> counts;
  for (std::uint64_t round = 0; round < rounds; ++round) {
    std::vector<std::vector<std::uint64_t>> entries(P);
    std::vector<std::vector<double>> weights(P);
    const std::size_t stop = std::min(localEdges, std::size_t(round + 1) * roundEdges);
    for (std::size_t e = std::size_t(round) * roundEdges; e < stop; ++e) {
      const std::uint32_t s = position[content.ends[2 * e]], t = position[content.ends[2 * e + 1]];
      const int a = ranges.owner(s), b = ranges.owner(t);
      entries[a].push_back(std::uint64_t(s) << 32 | t);
      entries[b].push_back(std::uint64_t(t) << 32 | s);
      if (part.weighted) {
        weights[a].push_back(content.weights[e]);
        weights[b].push_back(content.weights[e]);
      }
    }
    const std::vector<std::uint64_t> arrived = world.exchange(entries, &counts);
    std::size_t at = 0;
    for (int r = 0; r < P; ++r) {
      fromSender[r].insert(fromSender[r].end(), arrived.begin() + at,
                           arrived.begin() + at + counts[r]);
      at += counts[r];
    }
    if (part.weighted) {
      const std::vector<double> arrivedWeights = world.exchange(weights);
      at = 0;
      for (int r = 0; r < P; ++r) {
        weightsFromSender[r].insert(weightsFromSender[r].end(), arrivedWeights.begin() + at,
                                    arrivedWeights.begin() + at + counts[r]);
        at += counts[r];
      }
    }
  }
  content.ends = {};
  content.weights = {};
  part.offsets.assign(std::size_t(part.count) + 1, 0);
  std::uint64_t total = 0;
  for (const auto &sender : fromSender) {
    total += sender.size();
    for (std::uint64_t entry : sender)
      ++part.offsets[(entry >> 32) - part.first + 1];
  }
  for (std::uint32_t i = 0; i < part.count; ++i)
    part.offsets[i + 1] += part.offsets[i];
  part.neighbours.resize(total);
  if (part.weighted)
    part.weights.resize(total);
  std::vector<std::uint64_t> next(part.offsets.begin(), part.offsets.end() - 1);
  for (int r = 0; r < P; ++r) {
    for (std::size_t k = 0; k < fromSender[r].size(); ++k) {
      const std::uint64_t at = next[(fromSender[r][k] >> 32) - part.first]++;
      part.neighbours[at] = static_cast<std::uint32_t>(fromSender[r][k]);
      if (part.weighted)
        part.weights[at] = weightsFromSender[r][k];
    }
    fromSender[r] = {};
    if (part.weighted)
      weightsFromSender[r] = {};
  }
  return part;
}

} // namespace vmr::distributed
