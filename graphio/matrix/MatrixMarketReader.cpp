/*
 * Reads a Matrix Market coordinate file line by line into a graph, each entry becoming one edge.
 * The banner must come first, as it fixes the field and symmetry by which later lines are judged.
 * The size line follows, decides the direction and creates the nodes, so that entries refer to
 * nodes already there. Rows and columns share one set of nodes in a square matrix and have a set
 * each in any other. Edges and weights are gathered while reading and put into the graph once the
 * number of entries has proved right.
 */
#include "graphio/matrix/MatrixMarketReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/text/TextLines.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace vmr::graphio {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// True only if the whole token is one unsigned number: "12x", "-3", an empty token and a value too
// large for the type all fail.
bool count(std::string_view text, unsigned long long &n) {
  auto [to, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return !text.empty() && ec == std::errc() && to == text.data() + text.size();
}

enum class Symmetry { General, Symmetric, Skew };

class MatrixMarketParser {
public:
  MatrixMarketParser(std::string_view content, const std::string &file, NoteSink notes,
                     const ReadOptions &options)
      : content(content), lines(content, file), file(file), notes(std::move(notes)),
        options(options), weights(options, file, this->notes) {}

  LoadedGraph parse();

private:
  [[noreturn]] void fail(const std::string &reason) const {
    throw InputError(file, lines.number(), reason);
  }
  void note(const std::string &text) const {
    if (notes)
      notes(location(file, lines.number()) + "note: " + text);
  }
  void banner(std::string_view text);
  void size(std::string_view text);
  void entry(std::string_view text);
  unsigned int index(std::string_view token, unsigned long long bound, const char *what) const;

  std::string_view content;
  TextLines lines;
  const std::string &file;
  NoteSink notes;
  ReadOptions options;
  EdgeWeights weights;
  // Both stay false for a real or double field.
  bool pattern = false, integer = false;
  Symmetry symmetry = Symmetry::General;
  unsigned long long rows = 0, columns = 0, entries = 0;
  bool sized = false, notedSkew = false;
  // Kept for the messages about a wrong number of entries, which shows only on later lines.
  std::size_t sizeLine = 0;
  LoadedGraph result;
  // Entries taken so far, and also the index of the next edge, since each entry keeps exactly one.
  std::size_t read = 0;
};

LoadedGraph MatrixMarketParser::parse() {
  std::string_view text;
  if (!lines.next(text))
    throw InputError(file, 0, "empty file: not a Matrix Market file");
  banner(text);
  while (lines.next(text)) {
    Words words(text);
    if (words.done())
      continue;
    // The test for a blank line has to come first: there find_first_not_of gives npos, which is no
    // valid index.
    if (text[text.find_first_not_of(" \t\f\v")] == '%')
      continue;
    if (!sized)
      size(text);
    else
      entry(text);
  }
  if (!sized)
    throw InputError(file, 0, "no size line 'ROWS COLUMNS ENTRIES': the file ends first");
  // Too few entries show only at the end of the file, but the error points to the line that
  // declared the count.
  if (read < entries)
    throw InputError(file, sizeLine,
                     "the size line declares " + std::to_string(entries) +
                         " entries, the file has " + std::to_string(read));
  result.addKeptEdges();
  weights.store(result);
  return std::move(result);
}

void MatrixMarketParser::banner(std::string_view text) {
  Words words(text);
  std::string_view word[5];
  int n = 0;
  while (n < 5 && words.next(word[n]))
    ++n;
  // Tested before the number of words, so that a file of another kind is told that it has no
  // banner, not that its banner is incomplete.
  if (n == 0 || lowered(word[0]) != "%%matrixmarket")
    fail("the first line is no '%%MatrixMarket' banner: not a Matrix Market file");
  if (n < 5 || !words.done())
    fail("the banner must be '%%MatrixMarket matrix coordinate FIELD SYMMETRY'");
  const std::string object = lowered(word[1]), format = lowered(word[2]), field = lowered(word[3]),
                    sym = lowered(word[4]);
  if (object != "matrix")
    fail("a Matrix Market '" + printable(word[1]) + "' is not read: only matrices are graphs");
  if (format == "array")
    fail("the Matrix Market 'array' (dense) format is not read; write the matrix in the "
         "'coordinate' format (scipy.io.mmwrite of a sparse matrix)");
  if (format != "coordinate")
    fail("unknown Matrix Market format '" + printable(word[2]) + "' (coordinate)");
  if (field == "complex")
    fail("complex Matrix Market matrices are not read: a complex entry is no edge weight");
  if (field != "pattern" && field != "integer" && field != "real" && field != "double")
    fail("unknown Matrix Market field '" + printable(word[3]) + "' (pattern, integer, real)");
  pattern = field == "pattern";
  integer = field == "integer";
  if (sym == "general")
    symmetry = Symmetry::General;
  else if (sym == "symmetric")
    symmetry = Symmetry::Symmetric;
  else if (sym == "skew-symmetric")
    symmetry = Symmetry::Skew;
  else if (sym == "hermitian")
    fail("hermitian Matrix Market matrices are not read: their entries are complex");
  else
    fail("unknown Matrix Market symmetry '" + printable(word[4]) +
         "' (general, symmetric, skew-symmetric)");
}

void MatrixMarketParser::size(std::string_view text) {
  Words words(text);
  std::string_view m, n, nnz;
  if (!words.next(m) || !words.next(n) || !words.next(nnz) || !words.done() || !count(m, rows) ||
      !count(n, columns) || !count(nnz, entries))
    fail("the size line must be 'ROWS COLUMNS ENTRIES', three counts");
  sized = true;
  sizeLine = lines.number();
  // Nodes are created from the declared counts before any entry is seen. The counts are therefore
  // first held to a bound that takes the content's size into account, or a file of a few bytes
  // could ask for an enormous graph.
  const unsigned long long bound = limits::declaredNodesBound(content.size(), options);
  const bool square = rows == columns;
  const unsigned long long nodes = square ? rows : rows + columns;
  // Rows and columns are also tested one by one because their sum can wrap around:
  // 18446744073709551615 + 2 gives 1, which would pass on its own.
  if (rows > bound || columns > bound || nodes > bound || nodes > limits::maxNodes)
    fail("a " + std::to_string(rows) + " x " + std::to_string(columns) +
         " matrix has more rows and columns than a file of " + std::to_string(content.size()) +
         " bytes may (at most " +
         std::to_string(std::min<unsigned long long>(bound, limits::maxNodes)) + " nodes)");
  if (entries > limits::maxEdges)
    fail("more than " + std::to_string(limits::maxEdges) + " entries");
  if (!square && symmetry != Symmetry::General)
    fail("a symmetric or skew-symmetric matrix must be square, not " + std::to_string(rows) +
         " x " + std::to_string(columns));
  // Only a general square matrix gives directed edges, from row to column. An entry of a symmetric
  // one is a single undirected edge, so no mirrored edge is added.
  result.directed = square && symmetry == Symmetry::General;
  std::string name;
  // The order of insertion must match the indexes that entry() computes: a 2 x 3 matrix gives r1,
  // r2, c1, c2, c3 as nodes 0 to 4.
  for (int side = 0; side < (square ? 1 : 2); ++side)
    for (unsigned long long i = 1; i <= (side == 0 ? rows : columns); ++i) {
      name = square ? std::to_string(i) : (side == 0 ? "r" : "c") + std::to_string(i);
      result.names.insert(name);
    }
  result.createNodes();
  if (!square)
    note("the matrix is not square: its graph is bipartite, with the row nodes r1 .. r" +
         std::to_string(rows) + " and the column nodes c1 .. c" + std::to_string(columns));
}

// Turns the file's index, counted from 1, into one counted from 0. Refusing 0 also keeps i - 1
// from wrapping around.
unsigned int MatrixMarketParser::index(std::string_view token, unsigned long long bound,
                                       const char *what) const {
  unsigned long long i = 0;
  if (!count(token, i))
    fail("'" + printable(token.substr(0, 32)) + "' is not a " + what + " index");
  if (i < 1 || i > bound)
    fail(std::string(what) + " index " + std::string(token) + " is not between 1 and " +
         std::to_string(bound));
  return static_cast<unsigned int>(i - 1);
}

void MatrixMarketParser::entry(std::string_view text) {
  // Tested before the entry is parsed, so no more edges are kept than declared; with 0 declared,
  // the first entry is already refused.
  if (read == entries)
    fail("more entries than the " + std::to_string(entries) + " the size line declares (line " +
         std::to_string(sizeLine) + ")");
  Words words(text);
  std::string_view i, j, value;
  if (!words.next(i) || !words.next(j))
    fail("an entry needs a row and a column index");
  unsigned int row = index(i, rows, "row");
  unsigned int column = index(j, columns, "column");
  const bool hasValue = words.next(value);
  if (pattern && hasValue)
    fail("a 'pattern' matrix has no values, but this entry has '" + printable(value.substr(0, 32)) +
         "'");
  if (!pattern && !hasValue)
    fail("the entry has no value (the banner says the matrix is not 'pattern')");
  if (!words.done())
    fail("an entry is 'ROW COLUMN" + std::string(pattern ? "" : " VALUE") +
         "': more columns follow");
  // Column nodes come after the row nodes: in a 2 x 3 matrix the entry "2 3" has row 1 and column
  // 2 + 2 = 4, the node c3. The index was checked against columns before this shift.
  if (rows != columns)
    column += static_cast<unsigned int>(rows);
  result.keepEdge(row, column);
  if (hasValue) {
    // Checks the text only: v is dropped and the weight is taken from the token itself. In an
    // 'integer' matrix 2.0 is refused, since parsing stops at the dot.
    if (integer) {
      long long v = 0;
      auto [to, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (ec != std::errc() || to != value.data() + value.size())
        fail("'" + printable(value.substr(0, 32)) + "' is not an integer ('integer' matrix)");
    }
    if (symmetry == Symmetry::Skew) {
      if (!notedSkew)
        note("the matrix is skew-symmetric: each entry is an undirected edge weighing the "
             "magnitude of its value");
      notedSkew = true;
      // In a skew-symmetric matrix the mirrored entry has the opposite sign, which one undirected
      // edge cannot show, so -2.5 becomes 2.5.
      if (!value.empty() && value.front() == '-')
        value.remove_prefix(1);
    }
    // read is still this edge's own index here, so it may be raised only afterwards.
    weights.add(read, value, lines.number());
  }
  ++read;
}

} // namespace

LoadedGraph readMatrixMarket(std::string_view content, const std::string &file, NoteSink notes,
                             const ReadOptions &options) {
  return MatrixMarketParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
