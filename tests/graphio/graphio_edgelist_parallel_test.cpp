// The edge-list reader on several threads builds exactly the graph of the
// reader on one: the same nodes in the same order, the same edges in the
// same order, the same weights and notes; and it refuses a faulty file at
// the file's first faulty line, whichever block holds it. Blocks are made
// tiny so that small seeded files span hundreds of them, with block ends
// falling mid-line, mid-name, inside quotes and between a CR and its LF.
#include "graphio/Errors.h"
#include "graphio/edgelist/EdgeListReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using vmr::graphio::Delimiter;
using vmr::graphio::EdgeListParser;
using vmr::graphio::EdgeListSettings;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;

// Everything a read gives, comparable at once.
struct Reading {
  std::vector<std::string> names;
  std::vector<std::pair<unsigned int, unsigned int>> edges;
  std::vector<double> weights;
  std::vector<std::string> notes;
  std::string delimiter;
  bool header = false;
  // data, header, comment, blank lines and the first line of each kind
  std::vector<std::uint64_t> lines;
  std::string error; // "FILE:LINE: reason" when refused
  bool operator==(const Reading &o) const {
    return names == o.names && edges == o.edges && weights == o.weights && notes == o.notes &&
           delimiter == o.delimiter && header == o.header && lines == o.lines && error == o.error;
  }
};

std::ostream &operator<<(std::ostream &out, const Reading &r) {
  return out << r.names.size() << " nodes, " << r.edges.size() << " edges, " << r.notes.size()
             << " notes, error '" << r.error << "'";
}

// Reads text in pieces of the sizes drawn from seed (0: one piece).
Reading read(const std::string &text, const ReadOptions &options, const EdgeListSettings &settings,
             unsigned seed = 0) {
  Reading r;
  try {
    EdgeListParser parser(
        "p.edges", [&r](const std::string &note) { r.notes.push_back(note); }, options, settings);
    std::mt19937 rng(seed);
    for (std::size_t at = 0; at < text.size();) {
      std::size_t piece = seed == 0 ? text.size() : 1 + rng() % 600;
      piece = std::min(piece, text.size() - at);
      parser.feed(text.data() + at, piece);
      at += piece;
    }
    LoadedGraph g = parser.finish();
    for (unsigned int i = 0; i < g.nodeCount(); ++i)
      r.names.emplace_back(g.name(i));
    for (vmr::edge e : g.graph->edges()) {
      r.edges.emplace_back(g.indexOf(g.graph->source(e)), g.indexOf(g.graph->target(e)));
      if (g.weights)
        r.weights.push_back(g.weights->getEdgeValue(e));
    }
    r.delimiter = g.delimiter;
    r.header = g.headerLine;
    const vmr::graphio::LineCounts &l = g.lines;
    r.lines = {l.data, l.header, l.comment, l.blank, l.firstHeader, l.firstComment, l.firstBlank};
  } catch (const InputError &e) {
    r.error = e.describe();
  }
  return r;
}

struct Generated {
  std::string text;
  std::size_t lines = 0; // lines so far
  std::size_t edges = 0;
};

// A seeded edge list in the form of delimiter: a byte-order mark, a header,
// comments, blank lines, every kind of line end, names short and long
// (some longer than a block, some beginning with '#' or '%'), each used many
// times, and weights.
Generated generate(Delimiter delimiter, unsigned seed, std::size_t edgeLines) {
  std::mt19937 rng(seed);
  std::vector<std::string> pool;
  for (int i = 0; i < 150; ++i) {
    std::string name = "n" + std::to_string(rng() % 100000);
    if (i % 17 == 0)
      name += std::string(200 + rng() % 3000, static_cast<char>('a' + i % 26));
    if (delimiter == Delimiter::Tab && i % 3 == 0)
      name += " with spaces";
    if (i % 11 == 0) // names that begin as comments do: read as edges all the same
      name = (i % 2 == 0 ? "#" : "%") + name;
    if (delimiter == Delimiter::Comma && i % 3 == 0)
      name = "\"" + name + ", quoted \"\"x\"\"\"";
    pool.push_back(name);
  }
  const char *sep = delimiter == Delimiter::Tab ? "\t" : delimiter == Delimiter::Comma ? "," : " ";
  const char *ends[] = {"\n", "\r\n", "\r"};
  Generated g;
  auto line = [&](const std::string &text) {
    g.text += text;
    g.text += ends[rng() % 3];
    ++g.lines;
  };
  g.text = "\xEF\xBB\xBF";
  line("# generated");
  line(std::string("source") + sep + "target" + sep + "weight");
  while (g.edges < edgeLines) {
    switch (rng() % 12) {
    case 0:
      line("% a comment");
      break;
    case 1:
      line(" "); // blank (an empty line after a CR would make a CRLF)
      break;
    default: {
      std::string weight = std::to_string(rng() % 1000) + "." + std::to_string(rng() % 10);
      line(pool[rng() % pool.size()] + sep + pool[rng() % pool.size()] + sep + weight);
      ++g.edges;
    }
    }
  }
  return g;
}

ReadOptions options(bool weights) {
  ReadOptions o;
  o.weights = weights;
  return o;
}

const EdgeListSettings sequential{1, 0};
const EdgeListSettings parallelSettings[] = {{2, 1}, {4, 5}, {8, 17}, {3, 256}, {15, 4096}};

TEST(ParallelEdgeListReader, BuildsTheSequentialReadersGraph) {
  for (Delimiter d : {Delimiter::Space, Delimiter::Tab, Delimiter::Comma})
    for (bool weights : {false, true}) {
      SCOPED_TRACE(std::string(vmr::graphio::delimiterName(d)) + (weights ? " weights" : ""));
      const Generated g = generate(d, 7u + static_cast<unsigned>(d), 300);
      const Reading expected = read(g.text, options(weights), sequential);
      ASSERT_EQ(expected.error, "");
      ASSERT_EQ(expected.edges.size(), g.edges);
      ASSERT_EQ(expected.delimiter, vmr::graphio::delimiterName(d));
      ASSERT_TRUE(expected.header);
      // Every line accounted for: data, header, comment or blank.
      ASSERT_EQ(expected.lines[0] + expected.lines[1] + expected.lines[2] + expected.lines[3],
                g.lines);
      // The header, the lines that begin with '#' or '%' (and ignored weights).
      ASSERT_EQ(expected.notes.size(), weights ? 2u : 3u)
          << ::testing::PrintToString(expected.notes);
      for (const EdgeListSettings &s : parallelSettings)
        for (unsigned pieces : {0u, 11u}) {
          SCOPED_TRACE("threads " + std::to_string(s.threads) + ", blocks of " +
                       std::to_string(s.blockBytes) + ", pieces " + std::to_string(pieces));
          EXPECT_EQ(read(g.text, options(weights), s, pieces), expected);
        }
    }
}

// Faults put into a valid file at two lines: the earlier is reported, by
// every division of the work, as by one sequential pass.
TEST(ParallelEdgeListReader, RefusesAtTheFirstFaultyLineWhicheverBlockHoldsIt) {
  struct Fault {
    const char *label;
    std::string line;
    std::string reason;
  };
  const Fault faults[] = {
      {"OneName", "lonely", "only one node name on the line"},
      {"BadWeight", "a,b,-3", "weight '-3' is not a finite number >= 0"},
      {"OpenQuote", "a,\"b", "a quoted field is not closed"},
      {"LongName", "a," + std::string(70000, 'x'), "node name is longer than 65536 bytes"},
  };
  const Generated g = generate(Delimiter::Comma, 3, 400);
  // The faults would change what the first lines say of the delimiter.
  ReadOptions csv = options(true);
  csv.delimiter = Delimiter::Comma;
  // Line starts after the header, so that the dialect stays the same.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < g.text.size(); ++i)
    if ((g.text[i] == '\n' ||
         (g.text[i] == '\r' && (i + 1 == g.text.size() || g.text[i + 1] != '\n'))) &&
        i + 1 < g.text.size())
      starts.push_back(i + 1);
  std::mt19937 rng(5);
  for (const Fault &f : faults) {
    SCOPED_TRACE(f.label);
    for (int trial = 0; trial < 6; ++trial) {
      std::size_t a = 2 + rng() % (starts.size() - 3), b = 2 + rng() % (starts.size() - 3);
      if (a == b)
        continue;
      if (a > b)
        std::swap(a, b);
      std::string text = g.text;
      text.insert(starts[b], "lonely\n");
      text.insert(starts[a], f.line + "\n");
      const std::size_t expectedLine = a + 2; // starts[k] begins line k + 2
      const Reading expected = read(text, csv, sequential);
      ASSERT_NE(expected.error.find(f.reason), std::string::npos) << expected.error;
      ASSERT_EQ(expected.error.rfind("p.edges:" + std::to_string(expectedLine) + ": ", 0), 0u)
          << expected.error;
      for (const EdgeListSettings &s : parallelSettings)
        EXPECT_EQ(read(text, csv, s, 5).error, expected.error)
            << s.threads << " threads, blocks of " << s.blockBytes;
    }
  }
}

TEST(ParallelEdgeListReader, RefusesALongLineAfterTheEarlierFaults) {
  const Generated g = generate(Delimiter::Space, 9, 300);
  std::string text = g.text + std::string(5u << 20, 'z') + "\n";
  const Reading expected = read(text, options(false), sequential);
  EXPECT_EQ(expected.error,
            "p.edges:" + std::to_string(g.lines + 1) + ": line is longer than 4194304 bytes");
  for (const EdgeListSettings &s : {parallelSettings[1], parallelSettings[4]})
    EXPECT_EQ(read(text, options(false), s, 0).error, expected.error);
  // An earlier faulty line comes first, also when the long line arrives in
  // the same piece.
  text.insert(g.text.size() / 2 + g.text.substr(g.text.size() / 2).find('\n') + 1, "x\n");
  const Reading earlier = read(text, options(false), sequential);
  EXPECT_NE(earlier.error.find("only one node name"), std::string::npos) << earlier.error;
  for (const EdgeListSettings &s : {parallelSettings[1], parallelSettings[4]})
    EXPECT_EQ(read(text, options(false), s, 0).error, earlier.error);
}

} // namespace

// Files whose names are all numbers go through the name table's array, on
// every division of the work, and give the sequential reader's nodes and
// edges; so does a file that turns to other names late ("007" is not 7).
TEST(ParallelEdgeListReader, NumberNamesGiveTheSequentialReadersGraph) {
  struct Case {
    const char *what;
    std::size_t otherAt; // the line that names "007" and "7" (0: none)
  };
  for (const Case &c : {Case{"numbers only", 0}, Case{"007 late", 1500}, Case{"007 first", 1}}) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(9);
    std::string text;
    for (std::size_t line = 1; line <= 2000; ++line)
      text += line == c.otherAt
                  ? "007 7\n"
                  : std::to_string(rng() % 700) + " " + std::to_string(rng() % 700) + "\n";
    const Reading expected = read(text, options(false), sequential);
    ASSERT_EQ(expected.error, "");
    ASSERT_EQ(expected.edges.size(), 2000u);
    if (c.otherAt != 0) {
      ASSERT_NE(std::find(expected.names.begin(), expected.names.end(), "007"),
                expected.names.end());
    }
    for (const EdgeListSettings &s : parallelSettings)
      EXPECT_EQ(read(text, options(false), s, 3), expected)
          << s.threads << " threads, blocks of " << s.blockBytes;
  }
}
