#include "distributed/RangeRead.h"

#include "distributed/FileBlocks.h"
#include "distributed/JobFailure.h"
#include "distributed/NameShard.h"
#include "distributed/NodeRanges.h"
#include "graphio/Errors.h"
#include "graphio/edgelist/EdgeListBlock.h"
#include "graphio/edgelist/EdgeListDialect.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/graph/NameTable.h"
#include "graphio/input/ContentFormat.h"
#include "graphio/input/InputSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vmr::distributed {

using graphio::InputError;

namespace {

constexpr std::uint64_t none = UINT64_MAX;

bool isLineEnd(char c) {
  return c == '\n' || c == '\r';
}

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
// line; the whole content when it is no longer. A sample of comments only,
// with more after it, is skipped and the next one taken after it.
Prologue readPrologue(const RangeFile &file, const ReadRequest &request, const std::string &name) {
  Prologue p;
  p.size = file.size();
  std::uint64_t at = 0;
  for (;;) {
    const std::string head =
        file.read(at, graphio::limits::maxLineBytes + graphio::dialectSampleBytes + 8);
    const std::uint64_t bom = at == 0 && head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::string_view data = std::string_view(head).substr(bom);
    const std::uint64_t total = p.size - at - bom;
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
    std::vector<std::string> said;
    const graphio::EdgeListDialect dialect = graphio::chooseDialect(
        data.substr(0, end), request.options, name,
        [&said](const std::string &note) { said.push_back(note); }, p.linesBefore);
    std::uint64_t skip = dialect.dataStart;
    if (skip > 0 && data[skip - 1] == '\r' && skip < data.size() && data[skip] == '\n')
      ++skip;
    p.linesBefore = dialect.dataStartLine;
    if (dialect.commentsOnly && skip < total) {
      at += bom + skip;
      continue;
    }
    if (request.notes)
      for (const std::string &note : said)
        request.notes(note);
    p.delimiter = static_cast<int>(dialect.delimiter);
    p.header = dialect.header;
    p.rules = dialect.rules;
    p.dataStart = at + bom + skip;
    return p;
  }
}

// Calls visit(name) for the names of a block's edges, source then target of
// each, in line order.
template <class Visit> void forEachName(const TokenizedBlock &block, Visit visit) {
  for (const graphio::EdgeListBlock &piece : block.pieces)
    for (const graphio::NameRef &name : piece.names)
      visit(name);
}

std::uint64_t namesIn(const TokenizedBlock &block) {
  std::uint64_t count = 0;
  for (const graphio::EdgeListBlock &piece : block.pieces)
    count += piece.names.size();
  return count;
}

// A block's names, each for the process its hash picks, as its length (4
// bytes) and its bytes, laid out by process; bytes[r] and names[r]: how
// many bytes and names go to process r.
std::vector<char> packNames(const TokenizedBlock &block, int P, std::vector<std::uint64_t> &bytes,
                            std::vector<std::uint64_t> &names) {
  bytes.assign(P, 0);
  names.assign(P, 0);
  forEachName(block, [&](const graphio::NameRef &name) {
    const int owner = ownerOfName(name.hash, P);
    bytes[owner] += sizeof(std::uint32_t) + name.size;
    ++names[owner];
  });
  std::vector<std::uint64_t> at(P, 0);
  for (int r = 1; r < P; ++r)
    at[r] = at[r - 1] + bytes[r - 1];
  std::vector<char> packed(at[P - 1] + bytes[P - 1]);
  forEachName(block, [&](const graphio::NameRef &name) {
    std::uint64_t &to = at[ownerOfName(name.hash, P)];
    std::memcpy(packed.data() + to, &name.size, sizeof name.size);
    std::memcpy(packed.data() + to + sizeof name.size, name.data, name.size);
    to += sizeof name.size + name.size;
  });
  return packed;
}

// How many names came from each process, from the bytes each sent.
std::vector<std::uint64_t> namesFrom(const std::vector<char> &arrived,
                                     const std::vector<std::uint64_t> &from) {
  std::vector<std::uint64_t> names(from.size(), 0);
  std::size_t at = 0;
  for (std::size_t r = 0; r < from.size(); ++r)
    for (const std::size_t stop = at + from[r]; at < stop; ++names[r]) {
      std::uint32_t size;
      std::memcpy(&size, arrived.data() + at, sizeof size);
      at += sizeof size + size;
    }
  return names;
}

// Calls visit(lookups, first) for the names that came, sender by sender in
// rank order, each sender's in the order sent, with their hashes, a chunk
// of at most 65536 at a time (first: the index of the chunk's first name).
template <class Visit> void inChunks(const std::vector<char> &arrived, Visit visit) {
  constexpr std::size_t chunk = std::size_t(1) << 16;
  std::vector<NameShard::Lookup> lookups;
  lookups.reserve(chunk);
  std::size_t first = 0;
  for (std::size_t at = 0; at < arrived.size(); first += lookups.size()) {
    lookups.clear();
    while (at < arrived.size() && lookups.size() < chunk) {
      std::uint32_t size;
      std::memcpy(&size, arrived.data() + at, sizeof size);
      const std::string_view name(arrived.data() + at + sizeof size, size);
      lookups.push_back({name, graphio::hashName(name)});
      at += sizeof size + size;
    }
    visit(lookups, first);
  }
}

// Where the answers of each process for this process's names start in an
// exchange's result: answers come by process, each in the order asked.
std::vector<std::uint64_t> answerStarts(const std::vector<std::uint64_t> &names) {
  std::vector<std::uint64_t> at(names.size(), 0);
  for (std::size_t r = 1; r < names.size(); ++r)
    at[r] = at[r - 1] + names[r - 1];
  return at;
}

const char *const changedMessage = "the file changed while it was read";

struct Reading {
  Communicator &world;
  const ReadRequest &request;
  const RangeFile &file;
  const Prologue &prologue;
  const FileBlocks blocks;
  const std::uint64_t rounds;

  Reading(Communicator &w, const ReadRequest &r, const RangeFile &f, const Prologue &p,
          std::uint64_t blockBytes)
      : world(w), request(r), file(f), prologue(p), blocks(p.dataStart, p.size, blockBytes),
        rounds((blocks.count() + static_cast<std::uint64_t>(w.size()) - 1) /
               static_cast<std::uint64_t>(w.size())) {}

  // Round k's block of this process, read and tokenised (none past the
  // last block); collective, as a failure to read stops every process.
  void readRound(std::uint64_t k, TokenizedBlock &block) const {
    Verdict verdict;
    block.pieces.clear();
    block.text = std::string();
    const std::uint64_t j =
        k * static_cast<std::uint64_t>(world.size()) + static_cast<std::uint64_t>(world.rank());
    try {
      if (j < blocks.count())
        readBlock(file, blocks.first(file, j), blocks.last(file, j),
                  static_cast<graphio::Delimiter>(prologue.delimiter), prologue.rules,
                  request.options.weights, request.threads, block);
    } catch (...) {
      verdict.capture();
    }
    verdict.settle(world);
  }
};

// Pass 1: every line checked, the first fault of the file reported after
// the notes of the lines before it; every name inserted into the shard of
// the process its hash picks, which counts its entries and, as it takes
// the blocks of a round in rank order, learns which occurrence is the
// first of the whole file; the blocks' first occurrences are numbered from
// an exclusive sum of their counts, so that the positions are the order of
// first appearance in the file, and each shard learns its names' positions.
struct Counted {
  std::uint64_t nodes = 0;
  std::uint64_t edges = 0;
};

Counted numberNames(const Reading &reading, NameShard &shard) {
  Communicator &world = reading.world;
  const ReadRequest &request = reading.request;
  const int P = world.size();
  const std::string &name = request.path;
  Counted out;
  std::uint64_t linesBefore = reading.prologue.linesBefore;
  std::uint64_t extra = none, unweighted = none; // the file's first, extra as 2 line + numeric
  std::uint64_t edges = 0;
  TokenizedBlock block;
  Verdict verdict;
  for (std::uint64_t k = 0; k < reading.rounds; ++k) {
    reading.readRound(k, block);
    std::uint64_t lines = 0, faultLine = none, extraLine = none, unweightedLine = none;
    bool extraNumeric = false;
    std::string fault;
    for (const graphio::EdgeListBlock &piece : block.pieces) {
      if (piece.extraLine != 0 && extraLine == none) {
        extraLine = lines + piece.extraLine;
        extraNumeric = piece.extraNumeric;
      }
      if (piece.unweightedLine != 0 && unweightedLine == none)
        unweightedLine = lines + piece.unweightedLine;
      if (piece.faultLine != 0) {
        faultLine = lines + piece.faultLine;
        fault = piece.fault;
        lines = faultLine;
        break;
      }
      lines += countLines(std::string_view(piece.begin, piece.end - piece.begin));
    }
    const std::uint64_t before = linesBefore + world.exclusiveSum(lines);
    linesBefore += world.sum(lines);
    auto located = [&](std::uint64_t line) { return line == none ? none : before + line; };
    extra = std::min(extra,
                     world.min(extraLine == none ? none : 2 * located(extraLine) + extraNumeric));
    unweighted = std::min(unweighted, world.min(located(unweightedLine)));
    const std::uint64_t firstFault = world.min(located(faultLine));
    if ((firstFault != none || k + 1 == reading.rounds) && world.leader() && request.notes) {
      std::vector<std::pair<std::uint64_t, std::string>> notes;
      if (extra != none && extra / 2 < firstFault)
        notes.emplace_back(extra / 2,
                           graphio::extraColumnsNote(request.options.weights, extra % 2));
      if (unweighted != none && unweighted < firstFault)
        notes.emplace_back(unweighted, graphio::unweightedNote());
      std::sort(notes.begin(), notes.end());
      for (const auto &[line, text] : notes)
        request.notes(graphio::location(name, line) + "note: " + text);
    }
    if (faultLine != none)
      verdict.fail(STATUS_BAD_INPUT, located(faultLine),
                   InputError(name, located(faultLine), fault).describe());
    verdict.settle(world);

    // The names to their shards, which answer whether each is the file's
    // first occurrence.
    std::vector<std::uint64_t> bytes, names, from;
    std::vector<char> packed = packNames(block, P, bytes, names);
    const std::vector<char> arrived = world.exchangePacked(packed, bytes, &from);
    const std::vector<std::uint64_t> firstFrom = namesFrom(arrived, from);
    std::vector<std::uint8_t> first;
    std::vector<std::vector<NameShard::Record>> added(P);
    bool full = false;
    int sender = 0;
    std::uint64_t senderEnd = firstFrom[0];
    inChunks(arrived, [&](const std::vector<NameShard::Lookup> &lookups, std::size_t) {
      shard.insertEach(lookups, [&](std::size_t, NameShard::Record record, bool inserted) {
        while (first.size() >= senderEnd)
          senderEnd += firstFrom[++sender];
        full = !shard.addEntry(record) || full;
        first.push_back(inserted ? 1 : 0);
        if (inserted)
          added[sender].push_back(record);
      });
    });
    if (world.any(full))
      throw JobFailure(STATUS_BAD_INPUT, name + ": a node with more than 4294967295 edge ends");
    const std::vector<std::uint8_t> isFirst = world.exchangePacked(first, firstFrom);

    // Numbered in the order of the block, from the count of the blocks
    // before it; each shard learns the positions of the names it found new.
    std::vector<std::uint64_t> firstAt = answerStarts(names), news(P, 0);
    for (int r = 0; r < P; ++r)
      for (std::uint64_t i = 0; i < names[r]; ++i)
        news[r] += isFirst[firstAt[r] + i];
    std::uint64_t mine = 0;
    for (std::uint64_t c : news)
      mine += c;
    std::uint64_t next = out.nodes + world.exclusiveSum(mine);
    out.nodes += world.sum(mine);
    if (out.nodes > graphio::limits::maxNodes)
      throw JobFailure(STATUS_BAD_INPUT, name + ": more than " +
                                             std::to_string(graphio::limits::maxNodes) + " nodes");
    std::vector<std::uint64_t> positionAt = answerStarts(news);
    std::vector<std::uint32_t> positions(mine);
    forEachName(block, [&](const graphio::NameRef &n) {
      const int owner = ownerOfName(n.hash, P);
      if (isFirst[firstAt[owner]++])
        positions[positionAt[owner]++] = static_cast<std::uint32_t>(next++);
    });
    const std::vector<std::uint32_t> learnt = world.exchangePacked(positions, news);
    std::size_t at = 0;
    for (int r = 0; r < P; ++r)
      for (NameShard::Record record : added[r])
        shard.position(record) = learnt[at++];
    edges += namesIn(block) / 2;
  }
  out.edges = world.sum(edges);
  if (out.edges > graphio::limits::maxEdges)
    throw JobFailure(STATUS_BAD_INPUT,
                     name + ": more than " + std::to_string(graphio::limits::maxEdges) + " edges");
  return out;
}

// The neighbour counts from the shards to the owners of the positions,
// which lay out their part's offsets.
void layOutPart(Communicator &world, const NameShard &shard, const NodeRanges &ranges,
                GraphPart &part) {
  const int P = world.size();
  struct Count {
    std::uint32_t position, entries;
  };
  std::vector<std::uint64_t> counts(P, 0);
  shard.forEach([&](NameShard::Record r) { ++counts[ranges.owner(shard.position(r))]; });
  std::vector<std::uint64_t> at = answerStarts(counts);
  std::vector<Count> packed(shard.size());
  shard.forEach([&](NameShard::Record r) {
    packed[at[ranges.owner(shard.position(r))]++] = {shard.position(r), shard.entries(r)};
  });
  const std::vector<Count> arrived = world.exchangePacked(packed, counts);
  part.offsets.assign(std::size_t(part.count) + 1, 0);
  for (const Count &c : arrived)
    part.offsets[c.position - part.first + 1] = c.entries;
  for (std::uint32_t i = 0; i < part.count; ++i)
    part.offsets[i + 1] += part.offsets[i];
}

// Pass 2: the blocks read again; each name's position from its shard; each
// edge's two entries to the owners of its ends. A round's entries come
// sender by sender in rank order, so in the file's order, and each lands
// at once in its place: a node's entries are in edge order, as the host
// graph yields them.
void fillPart(const Reading &reading, const NameShard &shard, const NodeRanges &ranges,
              GraphPart &part) {
  Communicator &world = reading.world;
  const int P = world.size();
  struct Entry {
    std::uint32_t node, neighbour;
  };
  part.neighbours.assign(part.offsets.back(), 0);
  if (part.weighted)
    part.weights.assign(part.offsets.back(), 0.0);
  std::vector<std::uint32_t> filled(part.count, 0);
  TokenizedBlock block;
  Verdict verdict;
  bool changed = false;
  for (std::uint64_t k = 0; k < reading.rounds; ++k) {
    reading.readRound(k, block);
    for (const graphio::EdgeListBlock &piece : block.pieces)
      changed = changed || piece.faultLine != 0;
    std::vector<std::uint64_t> bytes, names, from;
    std::vector<char> packed = packNames(block, P, bytes, names);
    const std::vector<char> arrived = world.exchangePacked(packed, bytes, &from);
    const std::vector<std::uint64_t> answersFor = namesFrom(arrived, from);
    std::vector<std::uint32_t> answers;
    std::vector<NameShard::Record> records;
    inChunks(arrived, [&](const std::vector<NameShard::Lookup> &lookups, std::size_t) {
      shard.findEach(lookups, records, reading.request.threads);
      for (NameShard::Record record : records)
        answers.push_back(record == NameShard::noRecord ? NameShard::noPosition
                                                        : shard.position(record));
    });
    const std::vector<std::uint32_t> found = world.exchangePacked(answers, answersFor);

    std::vector<std::uint64_t> foundAt = answerStarts(names);
    std::vector<std::uint32_t> positions;
    positions.reserve(namesIn(block));
    forEachName(block, [&](const graphio::NameRef &n) {
      const std::uint32_t v = found[foundAt[ownerOfName(n.hash, P)]++];
      changed = changed || v == NameShard::noPosition;
      positions.push_back(v);
    });
    std::vector<std::uint64_t> entries(P, 0);
    if (!changed)
      for (std::size_t e = 0; e < positions.size(); e += 2) {
        ++entries[ranges.owner(positions[e])];
        ++entries[ranges.owner(positions[e + 1])];
      }
    std::vector<std::uint64_t> at = answerStarts(entries);
    std::vector<Entry> outgoing(at[P - 1] + entries[P - 1]);
    std::vector<double> weights(part.weighted ? outgoing.size() : 0);
    std::size_t e = 0;
    if (!changed)
      for (const graphio::EdgeListBlock &piece : block.pieces)
        for (std::size_t i = 0; i < piece.names.size() / 2; ++i, e += 2) {
          const std::uint32_t s = positions[e], t = positions[e + 1];
          const std::uint64_t a = at[ranges.owner(s)]++;
          outgoing[a] = {s, t};
          const std::uint64_t b = at[ranges.owner(t)]++;
          outgoing[b] = {t, s};
          if (part.weighted)
            weights[a] = weights[b] = piece.weights[i];
        }
    block.pieces.clear();
    positions = {};
    const std::vector<Entry> came = world.exchangePacked(outgoing, entries);
    std::vector<double> weightsCame;
    if (part.weighted)
      weightsCame = world.exchangePacked(weights, entries);
    for (std::size_t i = 0; i < came.size() && !changed; ++i) {
      const std::uint32_t v = came[i].node - part.first;
      const std::uint64_t place = part.offsets[v] + filled[v]++;
      if (place >= part.offsets[v + 1]) {
        changed = true;
        break;
      }
      part.neighbours[place] = came[i].neighbour;
      if (part.weighted)
        part.weights[place] = weightsCame[i];
    }
    if (changed)
      verdict.fail(STATUS_BAD_INPUT, 0,
                   InputError(reading.request.path, 0, changedMessage).describe());
    verdict.settle(world);
  }
  for (std::uint32_t v = 0; v < part.count; ++v)
    changed = changed || part.offsets[v] + filled[v] != part.offsets[v + 1];
  if (changed)
    verdict.fail(STATUS_BAD_INPUT, 0,
                 InputError(reading.request.path, 0, changedMessage).describe());
  verdict.settle(world);
}

// The names from the shards to the owners of their positions, in position
// order; the shard is emptied as they go.
void moveNames(Communicator &world, NameShard &shard, const NodeRanges &ranges, GraphPart &part) {
  const int P = world.size();
  shard.dropIndex();
  std::vector<std::uint64_t> bytes(P, 0);
  shard.forEach([&](NameShard::Record r) {
    bytes[ranges.owner(shard.position(r))] += 2 * sizeof(std::uint32_t) + shard.name(r).size();
  });
  std::vector<std::uint64_t> at = answerStarts(bytes);
  std::vector<char> packed(at[P - 1] + bytes[P - 1]);
  shard.forEach([&](NameShard::Record r) {
    const std::uint32_t position = shard.position(r);
    const std::string_view name = shard.name(r);
    const std::uint32_t size = static_cast<std::uint32_t>(name.size());
    std::uint64_t &to = at[ranges.owner(position)];
    std::memcpy(packed.data() + to, &position, sizeof position);
    std::memcpy(packed.data() + to + sizeof position, &size, sizeof size);
    std::memcpy(packed.data() + to + 2 * sizeof size, name.data(), size);
    to += 2 * sizeof size + size;
  });
  shard = NameShard();
  const std::vector<char> arrived = world.exchangePacked(packed, bytes);
  // Each name's place in the list from the sizes, then its bytes there.
  std::vector<std::uint64_t> place(std::size_t(part.count) + 1, 0);
  auto forEachArrived = [&](auto visit) {
    for (std::size_t i = 0; i < arrived.size();) {
      std::uint32_t position, size;
      std::memcpy(&position, arrived.data() + i, sizeof position);
      std::memcpy(&size, arrived.data() + i + sizeof position, sizeof size);
      visit(position - part.first, arrived.data() + i + 2 * sizeof size, size);
      i += 2 * sizeof size + size;
    }
  };
  forEachArrived([&](std::uint32_t v, const char *, std::uint32_t size) {
    place[v + 1] = NameList::lengthBytes(size) + size;
  });
  for (std::uint32_t v = 0; v < part.count; ++v)
    place[v + 1] += place[v];
  std::string list(place.back(), '\0');
  forEachArrived([&](std::uint32_t v, const char *data, std::uint32_t size) {
    char *to = list.data() + place[v];
    std::memcpy(to + NameList::putLength(to, size), data, size);
  });
  part.names = NameList::decode(std::move(list), part.count);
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
  Verdict verdict;
  std::unique_ptr<RangeFile> file;
  Prologue p;
  try {
    file = std::make_unique<RangeFile>(request.path);
    if (world.leader())
      p = readPrologue(*file, request, request.path);
  } catch (...) {
    verdict.capture();
  }
  verdict.settle(world);
  world.broadcast(p, 0);

  const Reading reading(world, request, *file, p, request.blockBytes);
  NameShard shard;
  const Counted counted = numberNames(reading, shard);
  if (counted.edges == 0 && world.leader() && request.notes)
    request.notes(graphio::location(request.path, 0) + "note: no edges were found");
  shard.compact();

  const NodeRanges ranges(counted.nodes, world.size());
  GraphPart part;
  part.nodes = counted.nodes;
  part.edges = counted.edges;
  part.first = ranges.first(world.rank());
  part.count = ranges.count(world.rank());
  part.weighted = request.options.weights;
  part.delimiter = graphio::delimiterName(static_cast<graphio::Delimiter>(p.delimiter));
  part.headerLine = p.header;
  layOutPart(world, shard, ranges, part);
  fillPart(reading, shard, ranges, part);
  moveNames(world, shard, ranges, part);
  return part;
}

} // namespace vmr::distributed
