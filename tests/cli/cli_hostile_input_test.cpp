// The vemora program given hostile and broken input, as a user or an attacker
// would give it: empty, binary and oversized files, numbers for names,
// unbalanced and bottomless nesting, DTD entity bombs, paths that are no
// file, files it may not read, outputs it cannot write, and a locale with a
// decimal comma. Every case states the exact exit status and, for a refusal,
// where the message points (file, and line where there is one); a refused
// run leaves no file behind, and no run may end in a sanitizer report (the
// sanitizer build runs these tests too). Large inputs are made at run time in
// a temporary directory.
#include "graphio/GraphFile.h"
#include "graphio/gml/GmlReader.h"
#include "tests/support/cli_support.h"
#include "tests/support/compressed_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <langinfo.h>
#include <locale>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using clitest::readFile;
using clitest::TempDir;
using clitest::writeFile;

constexpr uid_t NOBODY = 65534;
constexpr int CANNOT_DROP = 125;  // the child's status when setuid fails
constexpr int CANNOT_REACH = 124; // nobody may not run the program's copy

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

void openToOthers(const fs::path &dir);

// The program as nobody can run it. The build tree may lie where nobody
// cannot enter (a checkout in root's home, or in a mktemp -d directory), so
// the program, the libraries of the build it loads and the built plug-ins
// are copied once into a temporary directory open to everyone, laid out as
// a build tree (cli/vemora beside CMakeCache.txt and plugins/) so that the
// copy loads its plug-ins as the original does; the libraries are found
// through LD_LIBRARY_PATH, and the leak checker's suppressions are copied
// too when they are set.
struct ReachableProgram {
  std::string program;
  std::vector<std::pair<std::string, std::string>> env;
  std::string error; // why no copy could be made
};

const ReachableProgram &reachableProgram() {
  static TempDir root;
  static const ReachableProgram copy = [] {
    ReachableProgram made;
    try {
      const fs::path top = root.root();
      for (const char *sub : {"cli", "lib", "plugins"})
        fs::create_directory(top / sub);
      writeFile((top / "CMakeCache.txt").string(), "");
      made.program = (top / "cli" / "vemora").string();
      fs::copy_file(clitest::vemoraPath(), made.program);
      // "libname.so.N => /path/libname.so.N (0x...)" for each library loaded.
      FILE *ldd = popen(("ldd " + clitest::shellQuote(clitest::vemoraPath())).c_str(), "r");
      if (ldd == nullptr)
        throw std::runtime_error("cannot run ldd");
      char line[4096];
      while (std::fgets(line, sizeof line, ldd) != nullptr) {
        std::istringstream words(line);
        std::string name, arrow, path;
        if (words >> name >> arrow >> path && arrow == "=>" &&
            path.rfind(VEMORA_BINARY_DIR "/", 0) == 0)
          fs::copy_file(path, top / "lib" / name);
      }
      pclose(ldd);
      for (const auto &e : fs::directory_iterator(VEMORA_PLUGIN_BUILD_DIR))
        if (e.is_regular_file() && e.path().extension() == ".so")
          fs::copy_file(e.path(), top / "plugins" / e.path().filename());
      std::string libraries = (top / "lib").string();
      if (const char *previous = std::getenv("LD_LIBRARY_PATH"))
        libraries += ":" + std::string(previous);
      made.env.emplace_back("LD_LIBRARY_PATH", libraries);
      if (const char *lsan = std::getenv("LSAN_OPTIONS")) {
        std::string options = lsan;
        const std::size_t at = options.find("suppressions=");
        if (at != std::string::npos) {
          const std::size_t from = at + std::strlen("suppressions="),
                            to = std::min(options.find(':', from), options.size());
          fs::copy_file(options.substr(from, to - from), top / "lsan.supp");
          options.replace(from, to - from, (top / "lsan.supp").string());
        }
        made.env.emplace_back("LSAN_OPTIONS", options);
      }
      openToOthers(top);
      for (const auto &e : fs::recursive_directory_iterator(top))
        fs::permissions(e.path(), e.is_directory() || e.path().parent_path().filename() == "cli"
                                      ? fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec
                                      : fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
    } catch (const std::exception &e) {
      made.error = e.what();
    }
    return made;
  }();
  return copy;
}

// Runs the built program in dir with args and extra environment variables,
// as the unprivileged user nobody when unprivileged (the superuser may read
// and write anything, which would hide the faults under test); then from
// the copy that nobody can reach.
ProgramRun runVemora(const fs::path &dir, const std::vector<std::string> &args,
                     bool unprivileged = false,
                     std::vector<std::pair<std::string, std::string>> env = {}) {
  TempDir capture;
  const std::string outPath = capture.path("out"), errPath = capture.path("err");
  std::string program = clitest::vemoraPath();
  if (unprivileged && geteuid() == 0) {
    program = reachableProgram().program;
    env.insert(env.end(), reachableProgram().env.begin(), reachableProgram().env.end());
  }
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(CANNOT_DROP + 1);
    if (chdir(dir.c_str()) != 0)
      _exit(CANNOT_DROP + 1);
    for (const auto &[name, value] : env)
      setenv(name.c_str(), value.c_str(), 1);
    if (unprivileged && geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
      _exit(CANNOT_DROP);
    if (access(program.c_str(), X_OK) != 0)
      _exit(CANNOT_REACH);
    execv(program.c_str(), argv.data());
    _exit(CANNOT_DROP + 2);
  }
  ProgramRun run;
  int raw = 0;
  if (child < 0 || waitpid(child, &raw, 0) != child)
    return run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

std::set<std::string> entries(const fs::path &dir) {
  std::set<std::string> names;
  for (const auto &e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// The last line of standard error, where the reason of a refusal stands
// (notes may come before it).
std::string lastLine(const std::string &err) {
  std::string text = err;
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  std::size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

void expectNoSanitizerReport(const ProgramRun &r) {
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
}

// ------------------------------------------------------------------ inputs

std::string repeat(const std::string &text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    out += text;
  return out;
}

// Bytes of no format: an ELF-like header, then seeded noise.
std::string garbage() {
  std::string bytes("\x7F"
                    "ELF\x02\x01\x01\0\0\0",
                    10);
  std::mt19937 rng(20240601u);
  for (int i = 0; i < 4000; ++i)
    bytes.push_back(static_cast<char>(rng() & 0xFF));
  return bytes;
}

std::string billionLaughs() {
  std::string dtd = "<!DOCTYPE graphml [\n <!ENTITY lol0 \"lol\">\n";
  for (int level = 1; level <= 9; ++level)
    dtd += " <!ENTITY lol" + std::to_string(level) + " \"" +
           repeat("&lol" + std::to_string(level - 1) + ";", 10) + "\">\n";
  return "<?xml version=\"1.0\"?>\n" + dtd +
         "]>\n<graphml><graph>\n<node id=\"&lol9;\"/>\n<node id=\"b\"/>\n"
         "<edge source=\"&lol9;\" target=\"b\"/>\n</graph></graphml>\n";
}

std::string gexfBillionLaughs() {
  std::string dtd = "<!DOCTYPE gexf [\n <!ENTITY lol0 \"lol\">\n";
  for (int level = 1; level <= 9; ++level)
    dtd += " <!ENTITY lol" + std::to_string(level) + " \"" +
           repeat("&lol" + std::to_string(level - 1) + ";", 10) + "\">\n";
  return "<?xml version=\"1.0\"?>\n" + dtd +
         "]>\n<gexf><graph><nodes><node id=\"&lol9;\"/><node id=\"b\"/></nodes>\n"
         "<edges><edge source=\"&lol9;\" target=\"b\"/></edges></graph></gexf>\n";
}

std::string externalEntity() {
  return "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE graphml [ <!ENTITY xxe SYSTEM \"file:///etc/passwd\"> ]>\n"
         "<graphml><graph><node id=\"&xxe;\"/><node id=\"x\"/></graph></graphml>\n";
}

// A gzip file of 1 GiB of 'x' without a line end, 1 MB on disk: a thousand
// members of 1 MiB each.
std::string gzipBombOfOneLine() {
  return repeat(compressedtext::gzipped(std::string(std::size_t(1) << 20, 'x')), 1024);
}

// Bytes after a codec's magic number that are no compressed data.
std::string noiseAfter(std::string magic) {
  std::mt19937 rng(20240602u);
  for (int i = 0; i < 2000; ++i)
    magic.push_back(static_cast<char>(rng() & 0xFF));
  return magic;
}

struct Hostile {
  std::string label;
  std::string file;                           // the input, as named on the command line
  std::function<void(const fs::path &)> make; // creates it in the directory
  int status = 0;
  std::string where;              // a refusal's message starts "vemora: " + where
  std::string reason;             // and holds this
  std::vector<std::string> names; // a success's nodes, in the order of the result
  std::string notes;              // a success's standard error (notes only, with -q)
  bool unprivileged = false;
  std::string output = "out.tsv";
  std::vector<std::string> extra; // more options
};

// How a case shows in test listings: its label, not its bytes.
void PrintTo(const Hostile &h, std::ostream *out) {
  *out << h.label;
}

std::function<void(const fs::path &)> content(std::string file, std::string bytes) {
  return [file, bytes](const fs::path &dir) { writeFile((dir / file).string(), bytes); };
}

// A run that must succeed with these nodes.
Hostile accepted(std::string label, std::string file, std::string bytes,
                 std::vector<std::string> names, std::string notes = "") {
  Hostile h;
  h.notes = std::move(notes);
  h.label = std::move(label);
  h.make = content(file, std::move(bytes));
  h.file = std::move(file);
  h.names = std::move(names);
  return h;
}

// A run that must fail with this status and a message at where holding reason.
Hostile refused(std::string label, std::string file, std::function<void(const fs::path &)> make,
                int status, std::string where, std::string reason) {
  Hostile h;
  h.label = std::move(label);
  h.file = std::move(file);
  h.make = std::move(make);
  h.status = status;
  h.where = std::move(where);
  h.reason = std::move(reason);
  return h;
}

Hostile refused(std::string label, std::string file, std::string bytes, std::string where,
                std::string reason) {
  auto make = content(file, std::move(bytes));
  return refused(std::move(label), std::move(file), std::move(make), 2, std::move(where),
                 std::move(reason));
}

void openToOthers(const fs::path &dir) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
}

std::vector<Hostile> hostileCases() {
  const std::string ten(10u << 20, 'x');
  std::vector<Hostile> cases = {
      // Nothing to read.
      accepted("EmptyEdgeList", "g.edges", "", {}, "vemora: g.edges: note: no edges were found\n"),
      refused("EmptyGml", "g.gml", "", "g.gml: ", "no 'graph"),
      refused("EmptyGraphml", "g.graphml", "", "g.graphml: ", "No document element"),
      accepted("OnlyCommentsEdgeList", "g.edges", "# a\n% b\n\n   # c\n", {},
               "vemora: g.edges: note: no edges were found\n"),
      refused("OnlyCommentsGml", "g.gml", "# a\n# b\n", "g.gml: ", "no 'graph"),
      // Nodes and no edges, in every graph format: read, with a note.
      accepted("NodesOnlyGml", "g.gml", "graph [ node [ id 1 ] node [ id 2 ] ]\n", {"1", "2"},
               "vemora: g.gml: note: no edges were found\n"),
      accepted("NodesOnlyGraphml", "g.graphml",
               "<graphml><graph><node id=\"a\"/></graph></graphml>\n", {"a"},
               "vemora: g.graphml: note: no edges were found\n"),
      accepted("NodesOnlyGexf", "g.gexf",
               "<gexf><graph><nodes><node id=\"a\"/></nodes></graph></gexf>\n", {"a"},
               "vemora: g.gexf: note: no edges were found\n"),
      accepted("NodesOnlyPajek", "g.net", "*Vertices 2\n1 \"a\"\n2 \"b\"\n", {"a", "b"},
               "vemora: g.net: note: no edges were found\n"),
      refused("OnlyCommentsGraphml", "g.graphml", "<?xml version=\"1.0\"?>\n<!-- a -->\n",
              "g.graphml: ", "No document element"),
      // Binary input.
      refused("GarbageEdgeList", "g.edges", garbage(), "g.edges:1: ", "NUL byte"),
      // The whole-file readers refuse a NUL byte before parsing (InputSource::readAll).
      refused("GarbageGml", "g.gml", garbage(), "g.gml:1: ", "NUL byte"),
      refused("GarbageGraphml", "g.graphml", garbage(), "g.graphml:1: ", "NUL byte"),
      refused("GarbagePajek", "g.net", garbage(), "g.net:1: ", "NUL byte"),
      refused("GarbageGexf", "g.gexf", garbage(), "g.gexf:1: ", "NUL byte"),
      refused("GarbageDot", "g.dot", garbage(), "g.dot:1: ", "NUL byte"),
      refused("GarbageMatrixMarket", "g.mtx", garbage(), "g.mtx:1: ", "NUL byte"),
      refused("GarbageMetis", "g.graph", garbage(), "g.graph:1: ", "NUL byte"),
      refused("GarbageJson", "g.json", garbage(), "g.json:1: ", "NUL byte"),
      refused("GarbageAdjlist", "g.adjlist", garbage(), "g.adjlist:1: ", "NUL byte"),
      refused("GarbageLgl", "g.lgl", garbage(), "g.lgl:1: ", "NUL byte"),
      // Text that is no graph of the format its name says.
      refused("EdgeListAsDot", "g.dot", "a b\n", "g.dot:1: ", "a DOT file starts with"),
      refused("EdgeListAsMatrixMarket", "g.mtx", "a b\n", "g.mtx:1: ",
              "no '%%MatrixMarket' banner"),
      refused("EdgeListAsMetis", "g.graph", "a b\n", "g.graph:1: ", "a METIS header is"),
      refused("EdgeListAsJson", "g.json", "a b\n", "g.json:1: ", "not JSON"),
      refused("EdgeListAsLgl", "g.lgl", "a b\n", "g.lgl:1: ", "before the first '# NODE'"),
      refused("NulInAName", "g.edges", "a b\nc\0d e\n"s, "g.edges:2: ", "NUL byte"),
      refused("NulInAGmlString", "g.gml", "graph [\n node [ id 1 label \"a\0b\" ]\n]\n"s,
              "g.gml:2: ", "NUL byte"),
      // One line of 10 MB.
      refused("TenMegabyteLine", "g.edges", "a b\n" + ten, "g.edges:2: ", "line is longer than"),
      refused("TenMegabyteGmlLabel", "g.gml", "graph [ node [ id 1 label \"" + ten + "\" ] ]",
              "g.gml:1: ", "longer than"),
      accepted("TenMegabyteGraphmlLine", "g.graphml",
               "<graphml><graph><node id=\"a\"/><!--" + ten +
                   " --><node id=\"b\"/><edge source=\"a\" target=\"b\"/></graph></graphml>",
               {"a", "b"}),
      // Numbers are names, kept as the file spells them (GML integers in
      // their shortest form).
      accepted("NumbersAsNames", "g.edges",
               "4294967295 4294967294\n-1 99999999999999999999999999\n+7 007\n-0 1e400\n",
               {"4294967295", "4294967294", "-1", "99999999999999999999999999", "+7", "007", "-0",
                "1e400"}),
      accepted("NumbersAsGmlIds", "g.gml",
               "graph [\n node [ id 4294967295 ]\n node [ id -018446744073709551617 ]\n"
               " edge [ source 4294967295 target -18446744073709551617 ]\n]\n",
               {"4294967295", "-18446744073709551617"}),
      refused("RealAsGmlId", "g.gml", "graph [\n node [ id 1.5 ]\n]\n",
              "g.gml:2: ", "must be an integer or a string"),
      // Content over extension, and line ends of every kind.
      // The content is checked by the edge-list reader itself when the
      // format is given outright.
      refused("GmlReadAsAnEdgeList", "g.txt", "graph [\n node [ id 1 ]\n]\n",
              "g.txt:1: ", "this looks like GML, not an edge list; --input-format gml reads it"),
      refused("GraphmlReadAsAnEdgeList", "g.txt", "<?xml version=\"1.0\"?>\n<graphml/>\n",
              "g.txt:1: ", "this looks like XML (GraphML?), not an edge list"),
      accepted("CrOnlyLineEnds", "g.edges", "a b\rb c\rc a", {"a", "b", "c"}),
      refused("CsvQuoteOverALineBreak", "g.csv", "a,\"b\nc\",d\n",
              "g.csv:1: ", "a quoted field is not closed on its line"),
      // Broken structure.
      refused("MissingColumn", "g.edges", "a b\nc\n", "g.edges:2: ", "only one node name"),
      refused("GmlUnclosed", "g.gml", "graph [\n node [ id 1 ]\n", "g.gml:1: ", "never closed"),
      refused("GmlClosedTwice", "g.gml", "graph [\n node [ id 1 ]\n]\n]\n",
              "g.gml:4: ", "found ']'"),
      refused("GmlHundredThousandDeep", "g.gml",
              "graph [\n" + repeat("x [\n", 100000) + repeat("]\n", 100001),
              "g.gml:65: ", "nested more than 64 deep"),
      refused("GraphmlHundredThousandDeep", "g.graphml",
              "<graphml><graph>\n" + repeat("<a>", 100000) + repeat("</a>", 100000) +
                  "\n</graph></graphml>\n",
              "g.graphml:2: ", "nested more than"),
      refused("GexfHundredThousandDeep", "g.gexf",
              "<gexf><graph>\n" + repeat("<a>", 100000) + repeat("</a>", 100000) +
                  "\n</graph></gexf>\n",
              "g.gexf:2: ", "nested more than"),
      // A few bytes that declare billions of vertices.
      refused("PajekFourBillionVertices", "g.net", "*Vertices 4294967294\n*Edges\n1 2\n",
              "g.net:1: ", "declares more vertices than a file of"),
      refused("PajekVertexOutOfRange", "g.net", "*Vertices 2\n*Arcs\n1 3\n",
              "g.net:3: ", "vertex number 3 is not between 1 and 2"),
      refused("PajekTenMegabyteLabel", "g.net", "*Vertices 1\n1 \"" + ten + "\"\n",
              "g.net:2: ", "longer than"),
      refused("PajekMatrix", "g.net", "*Vertices 2\n*Matrix\n0 1\n1 0\n",
              "g.net:2: ", "'*Matrix' sections are not read"),
      refused("GexfEdgeToUndeclared", "g.gexf",
              "<gexf><graph><nodes><node id=\"a\"/></nodes>\n<edges><edge source=\"a\" "
              "target=\"zz\"/></edges></graph></gexf>",
              "g.gexf:2: ", "'zz'"),
      refused("GexfIntegerAttributeWithText", "g.gexf",
              "<gexf><graph><attributes class=\"node\"><attribute id=\"0\" title=\"n\" "
              "type=\"integer\"/></attributes>\n<nodes><node id=\"a\"><attvalues>"
              "<attvalue for=\"0\" value=\"many\"/></attvalues></node></nodes></graph></gexf>",
              "g.gexf:2: ", "value 'many' of the node attribute 'n' is not a int"),
      refused("GraphmlLongAttributeWithText", "g.graphml",
              "<graphml><key id=\"k\" for=\"node\" attr.name=\"age\" attr.type=\"long\"/>"
              "<graph>\n<node id=\"a\"><data key=\"k\">old</data></node></graph></graphml>",
              "g.graphml:2: ", "value 'old' of the node attribute 'age' is not a long"),
      accepted("PajekCrOnly", "g.net", "*Vertices 3\r1 a\r2 b\r3 c\r*Edges\r1 2\r2 3\r",
               {"a", "b", "c"}),
      accepted("GexfBillionLaughs", "g.gexf", gexfBillionLaughs(), {"&lol9;", "b"}),
      refused("GraphmlTruncated", "g.graphml",
              "<graphml>\n<graph>\n<node id=\"a\"/>\n<edge source=\"a\" targ",
              "g.graphml:4: ", "not well-formed XML"),
      refused("GmlDuplicateIds", "g.gml", "graph [\n node [ id 1 ]\n node [ id 1 ]\n]\n",
              "g.gml:3: ", "duplicate node id '1'"),
      refused("GraphmlDuplicateIds", "g.graphml",
              "<graphml><graph>\n<node id=\"a\"/>\n<node id=\"a\"/>\n</graph></graphml>",
              "g.graphml:3: ", "duplicate node id 'a'"),
      refused("GmlEdgeToUndeclared", "g.gml",
              "graph [\n node [ id 1 ]\n edge [ source 1 target 2 ]\n]\n", "g.gml:3: ", "'2'"),
      refused("GraphmlEdgeToUndeclared", "g.graphml",
              "<graphml><graph>\n<node id=\"a\"/>\n<edge source=\"a\" target=\"zz\"/>\n"
              "</graph></graphml>",
              "g.graphml:3: ", "'zz'"),
      // A DTD is never processed: its entities stay as written, nothing
      // expands and no other file is read.
      accepted("GraphmlBillionLaughs", "g.graphml", billionLaughs(), {"&lol9;", "b"}),
      accepted("GraphmlExternalEntity", "g.graphml", externalEntity(), {"&xxe;", "x"},
               "vemora: g.graphml: note: no edges were found\n"),
      // Compressed input: broken streams name their codec; a bomb is stopped
      // by the bounds of what it decompresses to, long before its end.
      accepted("EmptyGzipMember", "g.edges.gz", compressedtext::gzipped(""), {},
               "vemora: g.edges.gz: note: no edges were found\n"),
      accepted("GzipOnPlainText", "g.edges", compressedtext::gzipped("a b\n"), {"a", "b"}),
      refused("GzipGarbage", "g.edges.gz", noiseAfter("\x1F\x8B\x07"),
              "g.edges.gz: ", "corrupt gzip data: unknown compression method"),
      refused("Bzip2Garbage", "g.edges.bz2", noiseAfter("BZh9"),
              "g.edges.bz2: ", "corrupt bzip2 data"),
      refused("XzTruncated", "g.edges.xz",
              compressedtext::xzipped(repeat("a b\n", 1000)).substr(0, 40),
              "g.edges.xz: ", "truncated xz data"),
      refused("ZstdGarbage", "g.edges.zst", noiseAfter("\x28\xB5\x2F\xFD"),
              "g.edges.zst: ", "corrupt zstd data"),
      refused("GzipBombOfOneLine", "g.edges.gz", gzipBombOfOneLine(),
              "g.edges.gz:1: ", "line is longer than"),
      // Content that plainly is not what the name says, or no graph file.
      refused("XmlInGml", "g.gml", "<?xml version=\"1.0\"?>\n<graphml><graph/></graphml>\n",
              "g.gml: ",
              "looks like GraphML, not GML as the file name says; use --input-format "
              "graphml"),
      refused("GmlInTxt", "g.txt", "graph [\n node [ id 1 ]\n]\n", "g.txt: ",
              "looks like GML, not an edge list as the file name says; use --input-format gml"),
      refused("ZipArchive", "g.zip", "PK\x03\x04" + garbage(),
              "g.zip: ", "looks like a zip archive; extract the graph file from it first"),
      refused("TarInGzip", "g.tar.gz",
              compressedtext::gzipped(std::string(257, '\0') + "ustar" + std::string(250, '\0')),
              "g.tar.gz: ", "looks like a tar archive"),
      // Paths that are no readable file.
      refused(
          "DirectoryAsInput", "d", [](const fs::path &dir) { fs::create_directory(dir / "d"); }, 2,
          "d: ", "is a directory"),
      refused(
          "MissingFile", "nope.edges", [](const fs::path &) {}, 2,
          "nope.edges: ", "No such file or directory"),
      refused(
          "UnreadableFile", "g.edges",
          [](const fs::path &dir) {
            writeFile((dir / "g.edges").string(), "a b\n");
            fs::permissions(dir / "g.edges", fs::perms::none);
            fs::permissions(dir, fs::perms::all); // the result may be written
          },
          2, "g.edges: ", "Permission denied"),
      // Outputs that cannot be written.
      refused(
          "UnwritableOutputDirectory", "g.edges",
          [](const fs::path &dir) {
            writeFile((dir / "g.edges").string(), "a b\n");
            openToOthers(dir);
            fs::create_directory(dir / "ro");
            fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
          },
          1, "ro/out.tsv: ", "Permission denied"),
      refused("FullDevice", "g.edges", content("g.edges", "a b\n"), 1,
              "/dev/full: ", "No space left on device"),
      // Weights that are no finite number >= 0, when they are read.
      refused("PajekNegativeWeight", "g.net", "*Vertices 2\n*Edges\n1 2 -3\n",
              "g.net:3: ", "edge weight '-3' is not a finite number >= 0"),
      refused("GmlInfiniteWeight", "g.gml",
              "graph [\n node [ id 1 ]\n edge [ source 1 target 1 weight 1e999 ]\n]\n",
              "g.gml:3: ", "edge weight '1e999' is not a finite number >= 0"),
      refused("GexfNanWeight", "g.gexf",
              "<gexf><graph><nodes><node id=\"a\"/></nodes>\n<edges><edge source=\"a\" "
              "target=\"a\" weight=\"NaN\"/></edges></graph></gexf>",
              "g.gexf:2: ", "edge weight 'NaN' is not a finite number >= 0"),
  };
  for (Hostile &h : cases) {
    h.unprivileged = h.label == "UnreadableFile" || h.label == "UnwritableOutputDirectory";
    if (h.label == "UnwritableOutputDirectory")
      h.output = "ro/out.tsv";
    if (h.label == "FullDevice")
      h.output = "/dev/full";
    if (h.label.find("Weight") != std::string::npos)
      h.extra = {"--weights", "--algorithm", "Parallel Label Propagation"};
    if (h.label.find("ReadAsAnEdgeList") != std::string::npos)
      h.extra = {"--input-format", "edgelist"};
  }
  return cases;
}

class HostileInput : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, ExactStatusLocatedMessageNothingLeft) {
  const Hostile &c = GetParam();
  if (c.unprivileged && geteuid() == 0) {
    ASSERT_EQ(reachableProgram().error, "") << "no copy of the program for nobody to run";
  }
  TempDir dir;
  c.make(dir.root());
  const std::set<std::string> before = entries(dir.root());
  std::vector<std::string> args = {"communities", c.file, "-o", c.output, "-q", "--seed", "1"};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  ProgramRun r = runVemora(dir.root(), args, c.unprivileged);
  if (c.unprivileged && r.status == CANNOT_DROP)
    GTEST_SKIP() << "running as root and cannot drop privileges to nobody: " << c.label
                 << " would test nothing";
  ASSERT_NE(r.status, CANNOT_REACH) << "nobody cannot run " << reachableProgram().program
                                    << ": is the temporary directory open to others?";
  expectNoSanitizerReport(r);
  ASSERT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.out, "");
  if (c.status == 0) {
    EXPECT_EQ(r.err, c.notes);
    std::string table = "node\tcommunity\n";
    const std::string written = readFile(dir.path(c.output));
    std::vector<std::string> names;
    for (std::size_t at = table.size(); at < written.size();) {
      std::size_t tab = written.find('\t', at), nl = written.find('\n', at);
      ASSERT_LT(tab, nl) << written;
      names.push_back(written.substr(at, tab - at));
      at = nl + 1;
    }
    EXPECT_EQ(written.compare(0, table.size(), table), 0) << written;
    EXPECT_EQ(names, c.names);
    return;
  }
  const std::string message = lastLine(r.err);
  EXPECT_EQ(message.rfind("vemora: " + c.where, 0), 0u) << message;
  EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  EXPECT_LT(message.size(), 400u) << "the message quotes too much of the input";
  // No result, no summary, no temporary file, in the directory or beside the output.
  EXPECT_EQ(entries(dir.root()), before);
  if (fs::is_directory(dir.root() / "ro")) {
    EXPECT_TRUE(fs::is_empty(dir.root() / "ro"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<Hostile> &info) {
                           return std::string(info.param.label);
                         });

// ------------------------------------------------------- decimal-comma locale

// A locale whose decimal point is a comma: an installed one, else one built
// with localedef into dir (LOCPATH). Empty when neither is possible.
std::pair<std::string, std::string> commaLocale(const fs::path &dir) {
  for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE.utf8"}) {
    locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (l != static_cast<locale_t>(0)) {
      const bool comma = std::strcmp(nl_langinfo_l(RADIXCHAR, l), ",") == 0;
      freelocale(l);
      if (comma)
        return {name, ""};
    }
  }
  const std::string command = "localedef -i de_DE -f UTF-8 " +
                              clitest::shellQuote((dir / "de_DE.UTF-8").string()) +
                              " >/dev/null 2>&1";
  if (std::system(command.c_str()) == 0 && fs::is_directory(dir / "de_DE.UTF-8"))
    return {"de_DE.UTF-8", dir.string()};
  return {"", ""};
}

// The summary's lines without the timings, which differ from run to run.
std::string stableSummary(const std::string &err) {
  std::string out;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t nl = err.find('\n', at);
    std::string line = err.substr(at, nl - at);
    if (line.find("seconds") == std::string::npos && line.find("time") == std::string::npos)
      out += line + "\n";
    at = nl == std::string::npos ? err.size() : nl + 1;
  }
  return out;
}

// The program reads and writes numbers the same way whatever the user's
// locale: a decimal comma must not turn 0.5 into "0,5" in any output.
TEST(HostileLocale, DecimalCommaChangesNoOutput) {
  TempDir locales;
  const auto [name, path] = commaLocale(locales.root());
  if (name.empty())
    GTEST_SKIP() << "no decimal-comma locale is installed and localedef could not build one";
  std::vector<std::pair<std::string, std::string>> comma{{"LC_ALL", name}};
  if (!path.empty())
    comma.emplace_back("LOCPATH", path);
  const std::vector<std::pair<std::string, std::string>> classic{{"LC_ALL", "C"}};

  TempDir dir;
  // Half Degree gives 0.5, 1 and 1.5 on this path with a loop at its end.
  writeFile(dir.path("g.gml"), "graph [\n node [ id 1 x 0.5 ]\n node [ id 2 x -2.5e3 ]\n"
                               " node [ id 3 ]\n edge [ source 1 target 2 weight 1.5 ]\n"
                               " edge [ source 2 target 3 ]\n edge [ source 3 target 3 ]\n]\n");
  const std::string plugins = VEMORA_CLI_TEST_PLUGIN_DIR;
  for (const char *format : {"tsv", "csv", "json", "graphml", "gml"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> measure = {"run",   "Half Degree", "g.gml", "--plugins",
                                              plugins, "--format",    format,  "-q"};
    ProgramRun c = runVemora(dir.root(), measure, false, classic);
    ProgramRun l = runVemora(dir.root(), measure, false, comma);
    expectNoSanitizerReport(l);
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_EQ(l.out, c.out);
    EXPECT_NE(c.out.find("1.5"), std::string::npos) << c.out;
  }
  const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";
  const std::vector<std::string> communities = {"communities", karate,           "--seed",
                                                "3",           "--summary-json", "s.json"};
  ProgramRun c = runVemora(dir.root(), communities, false, classic);
  const std::string classicJson = readFile(dir.path("s.json"));
  ProgramRun l = runVemora(dir.root(), communities, false, comma);
  const std::string commaJson = readFile(dir.path("s.json"));
  expectNoSanitizerReport(l);
  ASSERT_EQ(c.status, 0) << c.err;
  ASSERT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(l.out, c.out);
  EXPECT_EQ(stableSummary(l.err), stableSummary(c.err));
  EXPECT_NE(stableSummary(c.err).find("modularity:         0."), std::string::npos) << c.err;
  auto modularity = [](const std::string &json) {
    std::size_t at = json.find("\"modularity\"");
    return at == std::string::npos ? std::string() : json.substr(at, json.find('\n', at) - at);
  };
  EXPECT_EQ(modularity(commaJson), modularity(classicJson));
  EXPECT_NE(modularity(classicJson).find("0."), std::string::npos) << classicJson;
}

// Decimal comma and dot grouping, as in German.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// The same inside a process whose global locales (C and C++) use a decimal
// comma, as a host application may set them before it calls the readers and
// writers.
TEST(HostileLocale, WritersAndReadersIgnoreTheProcessLocale) {
  vmr::graphio::LoadedGraph graph = vmr::graphio::readGml(
      "graph [ node [ id 1 x 0.5 ] node [ id 2 ] edge [ source 1 target 2 ] ]", "g.gml", nullptr);
  vmr::graphio::NodeResult result{"value", false, {0.5, -1.25e-7}};
  auto writeAll = [&] {
    std::string all;
    for (vmr::graphio::OutputFormat f :
         {vmr::graphio::OutputFormat::Tsv, vmr::graphio::OutputFormat::Csv,
          vmr::graphio::OutputFormat::Json, vmr::graphio::OutputFormat::Graphml,
          vmr::graphio::OutputFormat::Gml}) {
      vmr::graphio::StringSink sink;
      vmr::graphio::writeResult(sink, f, graph, result);
      all += sink.text();
    }
    return all;
  };
  const std::string classic = writeAll();
  ASSERT_NE(classic.find("0.5"), std::string::npos);

  TempDir locales;
  const auto [name, path] = commaLocale(locales.root());
  if (name.empty())
    GTEST_SKIP() << "no decimal-comma locale is installed and localedef could not build one";
  if (!path.empty())
    setenv("LOCPATH", path.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // The C++ side with a facet of its own: libstdc++'s named locales come from
  // newlocale(), which under LOCPATH keeps an allocation glibc never frees.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::ostringstream probe;
  probe << 0.5;
  EXPECT_EQ(probe.str(), "0,5") << "the comma locale is not in force";
  const std::string underComma = writeAll();
  vmr::graphio::LoadedGraph again = vmr::graphio::readGml(
      "graph [ node [ id 1 x 0.5 ] node [ id 2 ] edge [ source 1 target 2 ] ]", "g.gml", nullptr);
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(underComma, classic);
  EXPECT_EQ(again.nodeCount(), 2u);
}

} // namespace
