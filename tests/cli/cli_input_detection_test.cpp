// The vemora program on compressed input and on files whose content is not
// what their name says: every codec read from a file and from a pipe on
// standard input exactly as the plain file; the inner format from the name
// without the suffix, else from the content; misnamed files refused with the
// exact message, exit 2 and nothing written; a reader that fails stops even
// while the writer of a pipe keeps it open.
#include "tests/support/cli_support.h"
#include "tests/support/compressed_text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using clitest::Outcome;
using clitest::readFile;
using clitest::shellQuote;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;
using compressedtext::compressed;
using compressedtext::suffix;
using vmr::graphio::Compression;

namespace {

// The source directory comes from the build as a string literal and is joined to the rest at
// compile time. Readers and runs can therefore use this path although the programs here run in a
// temporary directory.
const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";
// The tests of CompressedProgramInput run once for each entry, so a codec added here is covered by
// all of them.
const Compression codecs[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz,
                              Compression::Zstd};

// Runs "cat FILE | vemora ARGS" in dir, so that standard input is a pipe.
Outcome piped(const TempDir &dir, const std::string &file, const std::vector<std::string> &args) {
  // The command changes into dir first, so a relative file name works both for cat and in
  // messages. The exit status of a shell pipeline is that of its last command, here the program,
  // so a cat that fails or is cut off does not change the result.
  std::string command = "cd " + shellQuote(dir.root().string()) + " && cat " + shellQuote(file) +
                        " | " + shellQuote(clitest::vemoraPath());
  // Each argument is quoted on its own. "Half Degree" holds a space and would otherwise reach the
  // program as two arguments.
  for (const std::string &a : args)
    command += " " + shellQuote(a);
  // These redirections belong to the last command of the pipeline only, so nothing cat prints can
  // get into the standard error that callers compare exactly.
  command += " >" + shellQuote(dir.path("piped.out")) + " 2>" + shellQuote(dir.path("piped.err"));
  int raw = std::system(command.c_str());
  Outcome run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(dir.path("piped.out"));
  run.err = readFile(dir.path("piped.err"));
  // Both captures go once they are read, so dir holds just what the test and the program put
  // there.
  std::filesystem::remove(dir.path("piped.out"));
  std::filesystem::remove(dir.path("piped.err"));
  return run;
}

class CompressedProgramInput : public ::testing::TestWithParam<Compression> {};

TEST_P(CompressedProgramInput, FileAndPipeReadAsThePlainFile) {
  TempDir dir;
  // The runs share one seed because their tables are compared byte for byte.
  const Outcome plain = vemora(dir, {"communities", karate, "--seed", "5", "-q"});
  // The test stops if the plain run fails: its output is the yardstick, and two empty outputs
  // would compare equal.
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string file = "karate.edges" + suffix(GetParam());
  writeFile(dir.path(file), compressed(GetParam(), readFile(karate)));
  const Outcome named = vemora(dir, {"communities", file, "--seed", "5", "-q"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, plain.out);
  const Outcome pipe = piped(dir, file, {"communities", "-", "--seed", "5", "-q"});
  EXPECT_EQ(pipe.status, 0) << pipe.err;
  EXPECT_EQ(pipe.out, plain.out);
  // Redirected from the file, standard input is a regular file.
  const Outcome redirected = vemora(dir, {"communities", "-", "--seed", "5", "-q"}, dir.path(file));
  EXPECT_EQ(redirected.out, plain.out);
}

TEST_P(CompressedProgramInput, InnerFormatFromTheNameElseTheContent) {
  TempDir dir;
  // The edge names q before p while the expected table lists p first, so the rows must not follow
  // the order in which the edge mentions the nodes.
  const std::string graphml = "<?xml version=\"1.0\"?>\n<graphml><graph edgedefault=\"directed\">"
                              "<node id=\"p\"/><node id=\"q\"/><edge source=\"q\" target=\"p\"/>"
                              "</graph></graphml>\n";
  const std::string gml = "graph [\n node [ id 1 label \"x\" ]\n node [ id 2 label \"y\" ]\n"
                          " edge [ source 2 target 1 ]\n]\n";
  // file is the name before the codec suffix is added, or "-" for standard input; text is the
  // uncompressed graph; table is the exact output expected.
  struct Case {
    std::string file, text, table;
  };
  // The first two cases have an extension left once the codec suffix is gone. "g" has none and "-"
  // has no name at all, so there the content must decide. The GML tables expect the labels x and
  // y, not the ids 1 and 2.
  for (const Case &c : {Case{"g.graphml", graphml, "node\tvalue\np\t0.5\nq\t0.5\n"},
                        Case{"g.gml", gml, "node\tvalue\nx\t0.5\ny\t0.5\n"},
                        Case{"g", gml, "node\tvalue\nx\t0.5\ny\t0.5\n"},
                        Case{"-", graphml, "node\tvalue\np\t0.5\nq\t0.5\n"}}) {
    SCOPED_TRACE(c.file);
    const bool stdinput = c.file == "-";
    // For standard input the stored name is seen only by cat; the program gets "-" and so no hint
    // from it.
    const std::string stored = stdinput ? "in" + suffix(GetParam()) : c.file + suffix(GetParam());
    writeFile(dir.path(stored), compressed(GetParam(), c.text));
    const std::vector<std::string> args = {
        "run", "Half Degree", stdinput ? "-" : stored, "--plugins", VEMORA_CLI_TEST_PLUGIN_DIR,
        "-q"};
    const Outcome r = stdinput ? piped(dir, stored, args) : vemora(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.table);
  }
}

TEST_P(CompressedProgramInput, BrokenStreamIsExitTwoWithNothingWritten) {
  TempDir dir;
  const std::string whole = compressed(GetParam(), readFile(karate));
  const std::string codec = vmr::graphio::compressionName(GetParam());
  // The first half keeps the start of the stream intact, so the codec is still recognised and only
  // the end is missing.
  writeFile(dir.path("cut" + suffix(GetParam())), whole.substr(0, whole.size() / 2));
  std::string broken = whole;
  // XOR with a nonzero value always changes the byte, and the length stays the same, so this
  // stream is damaged but not shortened.
  broken[whole.size() / 2] = static_cast<char>(broken[whole.size() / 2] ^ 0x5A);
  writeFile(dir.path("bad" + suffix(GetParam())), broken);
  // base is a std::string rather than a pointer, so the comparison with "cut" below compares text
  // and not addresses.
  for (const std::string base : {"cut", "bad"}) {
    const std::string file = base + suffix(GetParam());
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(file + (pipe ? " on a pipe" : ""));
      const std::vector<std::string> args = {"communities", pipe ? "-" : file, "-o", "out.tsv"};
      const Outcome r = pipe ? piped(dir, file, args) : vemora(dir, args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      const std::string where = "vemora: " + std::string(pipe ? "<stdin>" : file) + ": ";
      // The truncated message is given whole, up to its newline. For corrupt data only the start
      // is fixed, and what follows the colon is left open.
      const std::string expected = base == "cut"
                                       ? where + "truncated " + codec +
                                             " data: the input ends inside the compressed stream\n"
                                       : where + "corrupt " + codec + " data: ";
      EXPECT_EQ(r.err.compare(0, expected.size(), expected), 0) << r.err;
      // The first newline must be the last character, which means exactly one line. With empty
      // output both sides would be npos and agree; the prefix check above catches that case.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_FALSE(std::filesystem::exists(dir.path("out.tsv")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, CompressedProgramInput, ::testing::ValuesIn(codecs),
                         [](const ::testing::TestParamInfo<Compression> &info) {
                           // GoogleTest builds the test name from this, so it must be unique and
                           // free of spaces and punctuation.
                           return std::string(vmr::graphio::compressionName(info.param));
                         });

TEST(ConcatenatedInput, GzipMembersAsPigzWritesThemReadWhole) {
  TempDir dir;
  const std::string text = readFile(karate);
  // The cut falls just after a newline, so no edge line is split between the members. Were there
  // no newline after the middle, npos + 1 would wrap to 0 and the first member would be empty.
  const std::size_t half = text.find('\n', text.size() / 2) + 1;
  // A reader that stopped at the end of the first member would see about half the edges.
  writeFile(dir.path("k.edges.gz"), compressedtext::gzipped(text.substr(0, half)) +
                                        compressedtext::gzipped(text.substr(half)));
  const Outcome plain = vemora(dir, {"communities", karate, "--seed", "9", "-q"});
  const Outcome members = vemora(dir, {"communities", "k.edges.gz", "--seed", "9", "-q"});
  EXPECT_EQ(members.status, 0) << members.err;
  EXPECT_EQ(members.out, plain.out);
}

// Content that plainly is another format than the name says: the exact
// message, exit 2, nothing written; the option it names reads the file.
struct Misnamed {
  // label becomes the test name, message is the whole of standard error, and option is the value
  // for --input-format, empty when the message names none.
  std::string label, file, content, message, option;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the label instead of the
// bytes of the struct.
void PrintTo(const Misnamed &m, std::ostream *out) {
  *out << m.label;
}

std::vector<Misnamed> misnamedCases() {
  const std::string graphml =
      "<?xml version=\"1.0\"?>\n<graphml><graph><node id=\"a\"/>"
      "<node id=\"b\"/><edge source=\"a\" target=\"b\"/></graph></graphml>\n";
  const std::string gml =
      "graph [\n node [ id 1 ]\n node [ id 2 ]\n edge [ source 1 target 2 ]\n]\n";
  return {
      {"XmlInGml", "g.gml", graphml,
       "vemora: g.gml: looks like GraphML, not GML as the file name says; use --input-format "
       "graphml\n",
       "graphml"},
      {"GmlInTxt", "g.txt", gml,
       "vemora: g.txt: looks like GML, not an edge list as the file name says; use "
       "--input-format gml\n",
       "gml"},
      {"GmlInCompressedEdges", "g.edges.gz", compressedtext::gzipped(gml),
       "vemora: g.edges.gz: looks like GML, not an edge list as the file name says; use "
       "--input-format gml\n",
       "gml"},
      {"GmlInGraphml", "g.graphml", gml,
       "vemora: g.graphml: looks like GML, not GraphML as the file name says; use "
       "--input-format gml\n",
       "gml"},
      {"GexfInXml", "g.xml",
       "<?xml version=\"1.0\"?>\n<gexf xmlns=\"http://gexf.net/1.3\" version=\"1.3\"><graph>"
       "<nodes><node id=\"a\"/><node id=\"b\"/></nodes><edges><edge source=\"a\" "
       "target=\"b\"/></edges></graph></gexf>\n",
       "vemora: g.xml: looks like GEXF, not GraphML as the file name says; use --input-format "
       "gexf\n",
       "gexf"},
      {"PajekInTxt", "g.txt", "*Vertices 2\n1 \"a\"\n2 \"b\"\n*Edges\n1 2\n",
       "vemora: g.txt: looks like Pajek, not an edge list as the file name says; use "
       "--input-format pajek\n",
       "pajek"},
      // The program's own JSON community table given as the graph: the
      // command line's option for a table.
      {"CommunityTableAsGraph", "t.json", "[{\"node\": \"a\", \"community\": 0}]\n",
       "vemora: t.json: a JSON array, not an object: not a networkx graph (node_link_data, "
       "adjacency_data or cytoscape_data); a community table is read with --truth\n",
       ""},
  };
}

class MisnamedInput : public ::testing::TestWithParam<Misnamed> {};

TEST_P(MisnamedInput, RefusedWithWhatItLooksLikeAndTheOption) {
  const Misnamed &c = GetParam();
  TempDir dir;
  writeFile(dir.path(c.file), c.content);
  // The file is given by its relative name because the message repeats the name as it was given.
  const Outcome r = vemora(dir, {"communities", c.file, "-o", "out.tsv", "--seed", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, c.message);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.tsv")));
  if (c.option.empty())
    return;
  // The same file is read again with the option from the message, which proves that the advice
  // works.
  const Outcome asked = vemora(dir, {"communities", c.file, "--input-format", c.option, "-q"});
  EXPECT_EQ(asked.status, 0) << asked.err;
  // Searching backwards from position 0 can only match at the start, so this is a prefix test: 0
  // if the table header comes first, npos otherwise.
  EXPECT_EQ(asked.out.rfind("node\tcommunity\n", 0), 0u) << asked.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, MisnamedInput, ::testing::ValuesIn(misnamedCases()),
                         [](const ::testing::TestParamInfo<Misnamed> &info) {
                           return info.param.label;
                         });

// A pipe whose writer has sent a complete gzip member and then waits: the
// reader fails on the first line, and the program must end without waiting
// for the writer, which is only stopped afterwards.
TEST(PipeInput, AFailingReaderDoesNotWaitForTheWriter) {
  TempDir dir;
  std::string text = "lonely\n";
  // The first line takes 7 bytes and each further one 4, so 786431 lines bring the text just past
  // 3 MiB. The faulty line is thus followed by plenty of valid input.
  while (text.size() < (std::size_t(3) << 20))
    text += "a b\n";
  const std::string member = compressedtext::gzipped(text);
  const std::string fifo = dir.path("pipe");
  // The pipe must exist before the fork, since both the child and the program open it by name.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  pid_t writer = ::fork();
  if (writer == 0) {
    // Opening a FIFO for writing blocks until a reader opens it, which is why the writer needs a
    // process of its own.
    int fd = ::open(fifo.c_str(), O_WRONLY);
    std::size_t at = 0;
    while (fd >= 0 && at < member.size()) {
      ssize_t n = ::write(fd, member.data() + at, member.size() - at);
      // A write may take only part of the data, so at moves on by what was accepted. If the
      // program has already closed the pipe, SIGPIPE normally ends the child here; it stays
      // unreaped until the parent waits, so its process id remains valid for the kill below.
      if (n <= 0)
        break;
      at += static_cast<std::size_t>(n);
    }
    // The endless loop also keeps the child from running on into the parent's half of the test.
    for (;;)
      ::pause(); // keeps the pipe open until stopped
  }
  // A failed fork must stop the test here: with writer at -1, the kill below would signal every
  // process the user may signal.
  ASSERT_GT(writer, 0);
  // A program that waited for the writer would wait for ever: timeout ends
  // it with status 124 instead.
  const std::string command = "cd " + shellQuote(dir.root().string()) + " && timeout 60 " +
                              shellQuote(clitest::vemoraPath()) + " communities pipe -q 2>" +
                              shellQuote(dir.path("err"));
  const int raw = std::system(command.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = readFile(dir.path("err"));
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  // The checks come after the writer is stopped and reaped, so a failing one leaves no paused
  // process behind.
  EXPECT_EQ(r.status, 2);
  // The 1 counts lines of the decompressed text, where "lonely" is the first.
  EXPECT_EQ(r.err, "vemora: pipe:1: only one node name on the line; an edge needs a source and a "
                   "target\n");
}

} // namespace
