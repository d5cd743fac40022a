/*
 * Turns the lines of one block of an edge list into parallel arrays of names, lines and, if asked,
 * weights. tokenize() resets the block and picks the loop for the delimiter, which classifies each
 * line, checks it and only then appends its record. A fault is written into the block instead of
 * thrown, and ends the loop. Lines worth a note, such as those with extra columns, are recorded by
 * their first occurrence, and the two note functions supply the wording.
 */
#include "graphio/edgelist/EdgeListBlock.h"
#include "graphio/Hint.h"

#include "graphio/Errors.h"
#include "graphio/edgelist/EdgeListFields.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/text/DecimalNumber.h"

namespace vmr::graphio {

namespace {

// Also ends the line count at the faulty line. Records appended before it remain in the block.
void fail(EdgeListBlock &block, std::size_t line, std::string reason) {
  block.lines = line;
  block.faultLine = line;
  block.fault = std::move(reason);
}

// A weight as spreadsheets write it where the decimal separator is a comma
// ("1,5"), in a file whose fields are separated by semicolons.
bool parseDecimalComma(std::string_view text, double &value) {
  // Exactly one comma and no point are accepted: '1,5' gives 1.5, while '1,234,5' and '1.234,5'
  // are refused as ambiguous.
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
      text.find('.') != std::string_view::npos)
    return false;
  std::string pointed(text);
  pointed[comma] = '.';
  return parseDecimal(pointed, value);
}

// The delimiter is a template parameter, so each one gets its own loop and the tests on D are
// settled at compile time.
template <Delimiter D>
void tokenizeAs(EdgeListBlock &block, const edgelist::LineRules &rules, bool weights) {
  using edgelist::LineFault;
  using edgelist::LineTaken;
  const char *p = block.begin;
  const char *end = block.end;
  reserveRecords(block, weights);
  std::size_t line = 0;
  edgelist::LineFields f;
  // Raises a counter and, on its first use, notes the current line, so first stays 0 while nothing
  // was counted.
  auto count = [&line](std::size_t &counter, std::size_t &first) {
    if (counter++ == 0)
      first = line;
  };
  while (p < end) {
    ++line;
    const char *start = p;
    LineTaken taken;
    const char *stop = edgelist::takeLine<D>(p, end, rules, f, block.arena, taken);
    // After a fault, stop may lie inside the line, so the real end is looked up. The length test
    // and the step to the next line both need it, and an overlong line is reported as such before
    // any field fault.
    const char *lineEnd = f.fault == LineFault::None ? stop : edgelist::lineEnd(stop, end);
    if (static_cast<std::size_t>(lineEnd - start) > limits::maxLineBytes)
      return fail(block, line,
                  "line is longer than " + std::to_string(limits::maxLineBytes) + " bytes");
    p = edgelist::pastLineEnd(lineEnd, end);
    switch (taken) {
    case LineTaken::Blank:
      count(block.blanks, block.firstBlank);
      continue;
    case LineTaken::MarkedComment:
      // Counted here and, by falling through, among the comments too. Comments leave before the
      // fault test, so a badly quoted one does not stop the block.
      count(block.markedComments, block.firstMarkedComment);
      [[fallthrough]];
    case LineTaken::Comment:
      count(block.comments, block.firstComment);
      continue;
    case LineTaken::MarkedData:
      count(block.markedData, block.firstMarkedData);
      break;
    case LineTaken::Data:
      break;
    }
    if (f.fault != LineFault::None)
      return fail(block, line, edgelist::describeFault(f, D));
    for (std::string_view name : f.names)
      if (name.size() > limits::maxNameBytes)
        return fail(block, line,
                    "node name is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
    if (weights) {
      double w = 1; // as in the other formats, an edge without a weight weighs 1
      if (f.third.empty()) {
        if (block.unweightedLine == 0)
          block.unweightedLine = line;
      } else if (!(parseDecimal(f.third, w) ||
                   (D == Delimiter::Semicolon && parseDecimalComma(f.third, w))) ||
                 w < 0)
        return fail(block, line,
                    "weight '" + printable(f.third.substr(0, 60)) +
                        "' is not a finite number >= 0");
      // The test above lets -0 through, since -0 < 0 is false.
      block.weights.push_back(w + 0.0); // -0 becomes 0
      if (f.more && block.extraLine == 0)
        block.extraLine = line;
    } else if ((!f.third.empty() || f.more) && block.extraLine == 0) {
      double ignored;
      // Only the first such line decides extraNumeric. For 'a;b;1,5' it becomes true; for an empty
      // third field with more after it, false.
      block.extraLine = line;
      block.extraNumeric =
          !f.third.empty() && (parseDecimal(f.third, ignored) ||
                               (D == Delimiter::Semicolon && parseDecimalComma(f.third, ignored)));
    }
    // Appended after the last check, so the arrays stay in step: edge i has names 2i and 2i+1,
    // line i and, with weights, weight i.
    for (std::string_view name : f.names)
      block.names.push_back(NameRef{name.data(), static_cast<std::uint32_t>(name.size()),
                                    static_cast<std::uint32_t>(hashName(name))});
    block.edgeLines.push_back(static_cast<std::uint32_t>(line));
  }
  block.lines = line;
}

} // namespace

std::string extraColumnsNote(bool weights, bool extraNumeric) {
  return std::string(weights        ? "columns after the third are ignored"
                     : extraNumeric ? "the third column holds numbers (weights?), ignored "
                                      "without " +
                                          hint(Setting::Weights)
                                    : "columns after the second are ignored") +
         " (here and on later lines)";
}

std::string unweightedNote() {
  return "edges without a weight (third column) weigh 1 (here and on later lines)";
}

// A block of 1200 bytes gets room for 1200 / 12 + 1 = 101 records, so 202 names. Calling it again
// costs little, as reserve() does nothing when the capacity is there.
void reserveRecords(EdgeListBlock &block, bool weights) {
  // About one record per 14 bytes in the files of integer names most often
  // read.
  const std::size_t expected = static_cast<std::size_t>(block.end - block.begin) / 12 + 1;
  block.names.reserve(2 * expected);
  block.edgeLines.reserve(expected);
  if (weights)
    block.weights.reserve(expected);
}

void tokenize(EdgeListBlock &block, Delimiter delimiter, const edgelist::LineRules &rules,
              bool weights) {
  // Every result is reset, so a block can be used again. Clearing a vector keeps its capacity, and
  // room reserved earlier is not lost.
  block.lines = 0;
  block.names.clear();
  block.edgeLines.clear();
  block.weights.clear();
  block.arena.clear();
  block.faultLine = 0;
  block.fault.clear();
  block.extraLine = 0;
  block.extraNumeric = false;
  block.unweightedLine = 0;
  block.comments = block.firstComment = 0;
  block.blanks = block.firstBlank = 0;
  block.markedData = block.firstMarkedData = 0;
  block.markedComments = block.firstMarkedComment = 0;
  switch (delimiter) {
  case Delimiter::Tab:
    return tokenizeAs<Delimiter::Tab>(block, rules, weights);
  case Delimiter::Comma:
    return tokenizeAs<Delimiter::Comma>(block, rules, weights);
  case Delimiter::Semicolon:
    return tokenizeAs<Delimiter::Semicolon>(block, rules, weights);
  default:
    return tokenizeAs<Delimiter::Space>(block, rules, weights);
  }
}

} // namespace vmr::graphio
