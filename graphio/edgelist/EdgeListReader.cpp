#include "graphio/edgelist/EdgeListReader.h"

#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/input/InputSource.h"

#include <omp.h>

#include <algorithm>
#include <cstring>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vmr::graphio {

namespace {

// One thread takes blocks that keep a block's edges in the second-level
// cache while the names enter the table. Several threads take sixteen
// blocks each per chunk: each chunk costs a few waits of the whole team
// (after tokenising, in the name batch, after keeping the edges), which on a
// loaded machine last until the slowest thread has run, so fewer and larger
// chunks read faster there (2.4 s against 6 to 7 s for 10^7 edges with two
// blocks per thread, at a load of 60 on 15 processors); a chunk's bytes and
// records stay about 10 MB per thread, freed before the graph is built.
constexpr std::size_t sequentialBlockBytes = std::size_t(64) << 10;
constexpr std::size_t parallelBlockBytes = std::size_t(128) << 10;
constexpr std::size_t blocksPerThread = 16;
constexpr std::uint64_t trimAfterBytes = std::uint64_t(16) << 20;

const char bom[3] = {'\xEF', '\xBB', '\xBF'};

inline bool isLineEnd(char c) {
  return c == '\n' || c == '\r';
}

} // namespace

EdgeListParser::EdgeListParser(std::string displayName, NoteSink notes, const ReadOptions &options,
                               const EdgeListSettings &settings)
    : file(std::move(displayName)), notes(std::move(notes)), options(options) {
  threads = settings.threads > 0 ? settings.threads : omp_get_max_threads();
  blockBytes = settings.blockBytes > 0 ? settings.blockBytes
               : threads > 1           ? parallelBlockBytes
                                       : sequentialBlockBytes;
  chunkBytes = blockBytes * (threads > 1 ? blocksPerThread * static_cast<std::size_t>(threads) : 1);
  result.directed = false;
  result.lines.counted = true;
  if (options.weights)
    result.weights = std::make_unique<vmr::DoubleProperty>(result.graph.get(), "weight");
}

void EdgeListParser::feed(const char *data, std::size_t size) {
  if (afterCr && size > 0) {
    afterCr = false;
    if (*data == '\n') {
      ++data;
      --size;
    }
  }
  if (size == 0)
    return;
  const std::size_t old = pending.size();
  pending.append(data, size);
  for (std::size_t i = pending.size(); i > old; --i)
    if (isLineEnd(pending[i - 1])) {
      tailStart = i;
      break;
    }
  if (!takeByteOrderMark(false))
    return;
  if (pending.size() - tailStart > limits::maxLineBytes)
    failLongLine();
  if (!decided && !takeSample(false))
    return;
  if (pending.size() >= chunkBytes && tailStart > 0)
    parse(tailStart);
}

void EdgeListParser::parseAvailable() {
  if (decided && tailStart > 0)
    parse(tailStart);
}

LoadedGraph EdgeListParser::finish() {
  takeByteOrderMark(true);
  if (!decided)
    takeSample(true);
  parse(pending.size());
  releaseChunk();
  buildGraph();
  noteMarkedLines();
  if (edges == 0 && notes)
    notes(location(file, 0) + "note: no edges were found");
  result.delimiter = delimiterName(dialect.delimiter);
  result.headerLine = dialect.header;
  return std::move(result);
}

bool EdgeListParser::takeByteOrderMark(bool final) {
  if (bomChecked)
    return true;
  if (pending.size() < sizeof bom && !final)
    return false;
  bomChecked = true;
  if (pending.size() >= sizeof bom && std::memcmp(pending.data(), bom, sizeof bom) == 0) {
    pending.erase(0, sizeof bom);
    tailStart = tailStart >= sizeof bom ? tailStart - sizeof bom : 0;
  }
  return true;
}

// With the input's size known, the edges to come are about its bytes over
// the sample's bytes per line; the kept edges (and weights) are sized for
// them, and the name table told. Too large a guess costs address space
// only, pages never written never being given memory.
void EdgeListParser::expectFromSample(std::size_t sampleBytes) {
  if (expectedBytes == 0 || sampleBytes == 0)
    return;
  const char *sample = pending.data();
  std::size_t lines = static_cast<std::size_t>(std::count(sample, sample + sampleBytes, '\n'));
  if (lines == 0) // lone CRs, or one line
    lines = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::count(sample, sample + sampleBytes, '\r')));
  const double perLine = static_cast<double>(sampleBytes) / static_cast<double>(lines);
  const double guess = static_cast<double>(expectedBytes) / perLine * 1.05 + 1024;
  const std::size_t count = static_cast<std::size_t>(std::min<double>(guess, limits::maxEdges));
  result.expectEdges(count);
  if (options.weights)
    keptWeights.reserve(count);
  result.names.expectNames(count);
}

// The sample is content-defined (EdgeListDialect.h), so the decision is the
// same however the bytes arrive; before it is taken nothing is parsed. A
// sample of comments only, with more after it, is dropped and counted, and
// the next one awaited.
bool EdgeListParser::takeSample(bool final) {
  while (!decided)
    if (!takeOneSample(final))
      return false;
  return true;
}

bool EdgeListParser::takeOneSample(bool final) {
  std::size_t end = 0;
  if (final && pending.size() <= dialectSampleBytes) {
    end = pending.size();
  } else {
    if (!final && pending.size() < dialectSampleBytes &&
        pending.size() - tailStart <= limits::maxLineBytes)
      return false;
    for (std::size_t i = std::min(pending.size(), dialectSampleBytes); i > 0; --i)
      if (isLineEnd(pending[i - 1])) {
        end = i;
        break;
      }
    if (end == 0) {
      // No line ends in the first bytes: the first line, once complete.
      if (tailStart > 0)
        end = static_cast<std::size_t>(std::find_if(pending.begin(), pending.end(), isLineEnd) -
                                       pending.begin() + 1);
      else if (final)
        end = pending.size();
      else if (pending.size() - tailStart <= limits::maxLineBytes)
        return false;
    }
  }
  std::vector<std::string> said;
  dialect = chooseDialect(
      std::string_view(pending.data(), end), options, file,
      [&said](const std::string &note) { said.push_back(note); }, line);
  // A sample of comments only decides nothing (its notes are about a choice
  // no line is read by), unless nothing follows its lines.
  decided = !dialect.commentsOnly || (final && dialect.dataStart >= pending.size());
  if (decided) {
    if (notes)
      for (const std::string &note : said)
        notes(note);
    expectFromSample(end);
  }
  if (markedComments == 0 && dialect.markedComments > 0)
    firstMarkedComment = dialect.firstMarkedComment;
  markedComments += dialect.markedComments;
  result.lines.add(dialect.skipped);
  result.lines.counted = true;
  line = dialect.dataStartLine;
  dropParsed(dialect.dataStart);
  return true;
}

void EdgeListParser::dropParsed(std::size_t bytes) {
  if (bytes == 0)
    return;
  const bool cr = pending[bytes - 1] == '\r';
  if (cr && bytes < pending.size() && pending[bytes] == '\n')
    ++bytes;
  pending.erase(0, bytes);
  tailStart = tailStart >= bytes ? tailStart - bytes : 0;
  afterCr = cr && pending.empty();
}

void EdgeListParser::failLongLine() {
  if (!decided)
    takeSample(false);
  parse(tailStart); // a fault on an earlier line comes first
  throw InputError(file, line + 1,
                   "line is longer than " + std::to_string(limits::maxLineBytes) + " bytes");
}

void EdgeListParser::parse(std::size_t bytes) {
  if (bytes == 0)
    return;
  parsedBytes += bytes;
  cutBlocks(bytes);
  tokenizeBlocks(threads);
  if (threads > 1 && blockCount > 1) {
    addBlocksBatched();
  } else {
    for (std::size_t k = 0; k < blockCount; ++k) {
      addBlock(blocks[k], line, nullptr);
      line += blocks[k].lines;
    }
  }
  dropParsed(bytes);
}

// The names of the blocks up to the first faulty one enter the table at
// once. When no edge of them can pass a bound, their indices are written by
// the batch straight into the kept edges (two names per edge, source then
// target: the pairs of indices in file order), the weights copied beside
// them, and the blocks' notes, counts and fault follow in order; else the
// indices go to a buffer and the edges are kept block by block, the first
// edge past a bound named.
void EdgeListParser::addBlocksBatched() {
  runs.clear();
  std::size_t taken = 0, chunkEdges = 0;
  while (taken < blockCount) {
    const EdgeListBlock &block = blocks[taken++];
    runs.emplace_back(block.names.data(), block.names.size());
    chunkEdges += block.edgeLines.size();
    if (block.faultLine != 0)
      break;
  }
  if (std::uint64_t(result.names.size()) + 2 * chunkEdges > limits::maxNodes ||
      std::uint64_t(edges) + chunkEdges >= limits::maxEdges) {
    indices.resize(2 * chunkEdges);
    result.names.insertBatch(runs, indices.data(), threads);
    if (result.names.size() > limits::maxNodes ||
        std::uint64_t(edges) + chunkEdges >= limits::maxEdges) {
      const unsigned int *batched = indices.data();
      for (std::size_t k = 0; k < taken; ++k) {
        addBlock(blocks[k], line, batched);
        line += blocks[k].lines;
        batched += blocks[k].names.size();
      }
      return;
    }
    keepBatched(taken, chunkEdges, indices.data());
  } else {
    keepBatched(taken, chunkEdges, nullptr);
  }
  for (std::size_t k = 0; k < taken; ++k) {
    countBlock(blocks[k], line);
    if (blocks[k].faultLine != 0)
      throw InputError(file, line + blocks[k].faultLine, blocks[k].fault);
    line += blocks[k].lines;
  }
}

// The edges of blocks[0 .. taken), their ends the batch's indices of their
// names: those given (as many as the blocks' names), else the batch of the
// runs written into the kept edges themselves; then their weights.
void EdgeListParser::keepBatched(std::size_t taken, std::size_t chunkEdges,
                                 const unsigned int *batched) {
  std::pair<vmr::node, vmr::node> *kept = result.keepEdges(chunkEdges);
  static_assert(sizeof(std::pair<vmr::node, vmr::node>) == 2 * sizeof(unsigned int) &&
                    sizeof(vmr::node) == sizeof(unsigned int),
                "a kept edge is two name indices, source then target");
  unsigned int *ends = reinterpret_cast<unsigned int *>(kept);
  if (batched != nullptr)
    std::copy(batched, batched + 2 * chunkEdges, ends);
  else
    result.names.insertBatch(runs, ends, threads);
  if (result.weights)
    for (std::size_t k = 0; k < taken; ++k)
      keptWeights.insert(keptWeights.end(), blocks[k].weights.begin(), blocks[k].weights.end());
  edges += static_cast<unsigned int>(chunkEdges);
}

void EdgeListParser::cutBlocks(std::size_t bytes) {
  const char *base = pending.data();
  blockCount = 0;
  for (std::size_t at = 0; at < bytes;) {
    std::size_t end = bytes;
    if (bytes - at > blockBytes) {
      end = at + blockBytes;
      while (end < bytes && !isLineEnd(base[end]))
        ++end;
      if (end < bytes)
        end += base[end] == '\r' && end + 1 < bytes && base[end + 1] == '\n' ? 2 : 1;
    }
    if (blockCount == blocks.size())
      blocks.emplace_back();
    blocks[blockCount].begin = base + at;
    blocks[blockCount].end = base + end;
    ++blockCount;
    at = end;
  }
  // Once the blocks are all there: growing their vector copies them (a
  // block is not nothrow-movable), and a copy loses what was reserved.
  for (std::size_t k = 0; k < blockCount; ++k)
    reserveRecords(blocks[k], options.weights);
}

void EdgeListParser::tokenizeBlocks(int team) {
  const Delimiter delimiter = dialect.delimiter;
  const bool weights = options.weights;
  if (team <= 1 || blockCount == 1) {
    for (std::size_t k = 0; k < blockCount; ++k)
      tokenize(blocks[k], delimiter, dialect.rules, weights);
    return;
  }
  bool outOfMemory = false;
  const long count = static_cast<long>(blockCount);
#pragma omp parallel for num_threads(team) schedule(dynamic, 1)
  for (long k = 0; k < count; ++k) {
    try {
      tokenize(blocks[static_cast<std::size_t>(k)], delimiter, dialect.rules, weights);
    } catch (const std::bad_alloc &) {
#pragma omp atomic write
      outOfMemory = true;
    }
  }
  if (outOfMemory)
    throw std::bad_alloc();
}

// The block's notes, in line order as a single pass would give them, and
// its lines counted.
void EdgeListParser::countBlock(const EdgeListBlock &block, std::size_t firstLine) {
  std::pair<std::size_t, std::string> said[2];
  std::size_t count = 0;
  if (block.extraLine != 0 && !notedColumns) {
    notedColumns = true;
    said[count++] = {block.extraLine, extraColumnsNote(options.weights, block.extraNumeric)};
  }
  if (block.unweightedLine != 0 && !notedUnweighted) {
    notedUnweighted = true;
    said[count++] = {block.unweightedLine, unweightedNote()};
  }
  if (count == 2 && said[1].first < said[0].first)
    std::swap(said[0], said[1]);
  for (std::size_t i = 0; i < count && notes; ++i)
    notes(location(file, firstLine + said[i].first) + "note: " + said[i].second);
  LineCounts &counts = result.lines;
  if (block.comments > 0 && counts.comment == 0)
    counts.firstComment = firstLine + block.firstComment;
  if (block.blanks > 0 && counts.blank == 0)
    counts.firstBlank = firstLine + block.firstBlank;
  counts.comment += block.comments;
  counts.blank += block.blanks;
  counts.data += block.edgeLines.size();
  if (block.markedData > 0 && markedData == 0)
    firstMarkedData = firstLine + block.firstMarkedData;
  if (block.markedComments > 0 && markedComments == 0)
    firstMarkedComment = firstLine + block.firstMarkedComment;
  markedData += block.markedData;
  markedComments += block.markedComments;
}

// The names of the block's edges enter the table in file order (each table
// slot fetched a few names ahead of its use), unless a batch has already
// given their indices; then the edges enter the graph, and the block's
// fault, if any, is raised.
void EdgeListParser::addBlock(EdgeListBlock &block, std::size_t firstLine,
                              const unsigned int *batched) {
  countBlock(block, firstLine);
  constexpr std::size_t ahead = 16;
  const std::vector<NameRef> &names = block.names;
  const std::size_t n = block.edgeLines.size();
  if (batched == nullptr)
    for (std::size_t i = 0; i < names.size() && i < ahead; ++i)
      result.names.prefetch(names[i].hash);
  ends.clear();
  ends.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t where = firstLine + block.edgeLines[i];
    unsigned int end[2];
    for (unsigned int j = 0; j < 2; ++j) {
      const std::size_t k = 2 * i + j;
      if (batched != nullptr) {
        end[j] = batched[k];
      } else {
        if (k + ahead < names.size())
          result.names.prefetch(names[k + ahead].hash);
        end[j] = result.names.insertHashed({names[k].data, names[k].size}, names[k].hash).first;
      }
      if (end[j] >= limits::maxNodes)
        throw InputError(file, where, "more than " + std::to_string(limits::maxNodes) + " nodes");
    }
    if (edges + ends.size() >= limits::maxEdges)
      throw InputError(file, where, "more than " + std::to_string(limits::maxEdges) + " edges");
    ends.emplace_back(end[0], end[1]);
  }
  addEdges(ends, block.weights);
  if (block.faultLine != 0)
    throw InputError(file, firstLine + block.faultLine, block.fault);
}

// The lines marked '#' or '%' that were not taken as their mark suggests, or
// that were comments though they split like data: one note for each kind.
void EdgeListParser::noteMarkedLines() {
  if (!notes)
    return;
  auto lines = [](std::size_t n, const char *one, const char *many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  const bool csv = dialect.delimiter != Delimiter::Space;
  std::pair<std::size_t, std::string> said[2];
  std::size_t count = 0;
  if (markedData > 0)
    said[count++] = {firstMarkedData,
                     lines(markedData, " line that begins with '#' or '%' is read as an edge",
                           " lines that begin with '#' or '%' are read as edges") +
                         " (the first here), " +
                         (csv ? "as CSV and TSV hold no comments once the columns are known"
                              : "as it splits into fields like the edge lines") +
                         " (" + hint(Setting::Comments, "all") + " skips such lines as comments)"};
  if (markedComments > 0)
    said[count++] = {firstMarkedComment,
                     lines(markedComments,
                           " line that begins with '#' or '%' is skipped as a comment though it "
                           "splits",
                           " lines that begin with '#' or '%' are skipped as comments though they "
                           "split") +
                         " into fields (the first here; " + hint(Setting::Comments, "none") +
                         " reads such lines as edges)"};
  if (count == 2 && said[1].first < said[0].first)
    std::swap(said[0], said[1]);
  for (std::size_t i = 0; i < count; ++i)
    notes(location(file, said[i].first) + "note: " + said[i].second);
}

// The edges of a block, kept by name index with their weights; the graph is
// built from them at the end, in one bulk addition (buildGraph).
void EdgeListParser::addEdges(const std::vector<std::pair<unsigned int, unsigned int>> &pairs,
                              const std::vector<double> &weights) {
  for (const auto &[source, target] : pairs)
    result.keepEdge(source, target);
  if (result.weights)
    keptWeights.insert(keptWeights.end(), weights.begin(), weights.end());
  edges += static_cast<unsigned int>(pairs.size());
}

// What only the chunks needed goes before the graph is built: the bytes,
// the blocks' records, the batch's indices. The allocator would keep that
// memory for later allocations; it goes back to the system instead.
void EdgeListParser::releaseChunk() {
  // Swapped with empty ones: assigning {} would keep the capacity.
  std::string().swap(pending);
  tailStart = 0;
  std::vector<EdgeListBlock>().swap(blocks);
  blockCount = 0;
  std::vector<std::pair<unsigned int, unsigned int>>().swap(ends);
  std::vector<NameTable::Run>().swap(runs);
  std::vector<unsigned int>().swap(indices);
#ifdef __GLIBC__
  // Only after a large read: trimming walks the whole heap.
  if (parsedBytes >= trimAfterBytes)
    malloc_trim(0);
#endif
}

// The one place that builds the graph: the nodes of every name, then every
// edge kept, in file order, in one bulk addition; then their weights.
void EdgeListParser::buildGraph() {
  const unsigned int first = result.graph->edgeIdBound();
  result.addKeptEdges();
  if (result.weights)
    for (std::size_t k = 0; k < keptWeights.size(); ++k)
      result.weights->setEdgeValue(vmr::edge(first + static_cast<unsigned int>(k)), keptWeights[k]);
  std::vector<double>().swap(keptWeights);
}

LoadedGraph readEdgeList(InputSource &input, const ReadOptions &options, NoteSink notes,
                         const EdgeListSettings &settings) {
  // The buffer holds a small plain file whole; otherwise it starts at 64 KiB
  // and doubles up to 1 MiB while the reads fill it, so that a small input
  // never takes a whole MiB.
  constexpr std::size_t most = std::size_t(1) << 20;
  const bool plain = input.compression() == Compression::None;
  std::size_t block =
      plain && input.knownSize() > 0
          ? static_cast<std::size_t>(std::min<std::uint64_t>(most, input.knownSize() + 1))
          : std::size_t(64) << 10;
  std::unique_ptr<char[]> buffer(new char[block]);
  EdgeListParser parser(input.displayName(), std::move(notes), options, settings);
  if (plain)
    parser.expectBytes(input.knownSize());
  for (;;) {
    std::size_t n = input.read(buffer.get(), block);
    if (n == 0)
      break;
    parser.feed(buffer.get(), n);
    // A short read (a pipe, a terminal) may be followed by a long wait:
    // what has come is parsed now, so that a fault in it is reported at once.
    if (n < block) {
      parser.parseAvailable();
    } else if (block < most) {
      block *= 2;
      buffer.reset(new char[block]);
    }
  }
  return parser.finish();
}

} // namespace vmr::graphio
