/*
 * Decides from a sample of an edge list how the rest is to be read, and refuses samples that are
 * binary or in another format. chooseDialect drives the steps in an order that matters: cut the
 * sample into lines, choose the delimiter, settle the comment rule, pick out the data lines, then
 * judge the first of them as a header. The steps share pointers into one vector of SampleLine,
 * whose views point into the caller's sample. Notes are gathered on the way and given out only at
 * the end, so a refused sample yields an error and no notes.
 */
#include "graphio/edgelist/EdgeListDialect.h"
#include "graphio/Hint.h"

#include "graphio/Errors.h"
#include "graphio/text/DecimalNumber.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <unordered_map>
#include <vector>

namespace vmr::graphio {

namespace {

using edgelist::CommentRule;
using edgelist::LineFault;
using edgelist::LineFields;

constexpr std::size_t maxSampleLines = 1000;

// One line of the sample, blank or not. The offsets count from the start of the sample, not of the
// file, and so does the dataStart taken from them, while the line number carries on from
// linesBefore. When the last line has no line end, next is the size of the sample.
struct SampleLine {
  std::string_view text; // without its line end
  std::size_t line;      // 1-based
  std::size_t begin;     // offset of its first byte
  std::size_t next;      // offset past its line end
  bool blank = false;
  bool marked = false; // its first non-blank byte is '#' or '%'
};

// Has to accept the same bytes as the SPACE and TAB classes of EdgeListFields.h, or a line judged
// blank or marked here would look different to the splitters.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Gives an empty view for a line of blanks, so callers must test for that before they look at the
// first byte.
std::string_view trimmedLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i]))
    ++i;
  return text.substr(i);
}

// The views in the result point into the sample, which must outlive them. The number is raised
// before a line is stored, so with linesBefore at 200 the first line gets 201.
std::vector<SampleLine> sampleLines(std::string_view sample, std::size_t linesBefore) {
  std::vector<SampleLine> lines;
  const char *begin = sample.data();
  const char *end = begin + sample.size();
  std::size_t number = linesBefore, filled = 0;
  for (const char *p = begin; p < end && filled < maxSampleLines;) {
    ++number;
    const char *e = edgelist::lineEnd(p, end);
    const char *next = edgelist::pastLineEnd(e, end);
    std::string_view text(p, static_cast<std::size_t>(e - p));
    std::string_view rest = trimmedLeft(text);
    SampleLine l{text, number, static_cast<std::size_t>(p - begin),
                 static_cast<std::size_t>(next - begin)};
    l.blank = rest.empty();
    l.marked = !rest.empty() && (rest[0] == '#' || rest[0] == '%');
    // Blank lines are stored without counting toward the limit: chooseDialect still needs them to
    // tally the skipped lines.
    filled += l.blank ? 0 : 1;
    lines.push_back(l);
    p = next;
  }
  return lines;
}

// Whether a marked line's mark is followed by a blank or the line end.
bool markThenBlank(const SampleLine &l) {
  // Expects a marked line, since rest[1] is only then the byte after the mark. A lone "#" and "#
  // x" give true, "#x" gives false.
  std::string_view rest = trimmedLeft(l.text);
  return rest.size() < 2 || isBlank(rest[1]);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Refuses a sample that holds a NUL byte: no text edge list does (a name
// cannot hold one), binary data and UTF-16 text do. Said before any guess
// from the bytes (random bytes hold DOT's tokens too).
void refuseBinary(const std::vector<SampleLine> &lines, const std::string &file) {
  // Comment lines are searched too, as the comment rule is not yet known at this point.
  for (const SampleLine &l : lines)
    if (l.text.find('\0') != std::string_view::npos)
      throw InputError(file, l.line,
                       "the line holds a NUL byte: this is binary data, not a text file (an "
                       "edge list is text in UTF-8 or another ASCII-based encoding)");
}

// Refuses a first data line that plainly belongs to another format.
void refuseOtherFormats(const SampleLine &first, const std::string &file) {
  std::string_view text = trimmedLeft(first.text);
  for (std::string_view xml : {"<?xml", "<graphml", "<gexf", "<!DOCTYPE", "<!--"})
    if (startsWith(text, xml))
      throw InputError(file, first.line,
                       "this looks like XML (GraphML?), not an edge list; " +
                           hint(Setting::InputFormat, "graphml") + " reads GraphML");
  // The word ends at a blank or at '[', so "graph[" and "graph [" both give the key "graph". A
  // bare "graph" is refused as well, because GML may put the bracket on the next line, while
  // "graph b" stays an edge. A line "graph {" passes here; split at blanks, it has "{" as its
  // second name and refuseForeignTokens stops it.
  std::size_t word = 0;
  while (word < text.size() && !isBlank(text[word]) && text[word] != '[')
    ++word;
  std::string_view key = text.substr(0, word);
  std::string_view rest = trimmedLeft(text.substr(word));
  if ((key == "graph" && (rest.empty() || rest[0] == '[')) ||
      (key == "Creator" && !rest.empty() && rest[0] == '"'))
    throw InputError(file, first.line,
                     "this looks like GML, not an edge list; " + hint(Setting::InputFormat, "gml") +
                         " reads it");
}

// Whether the line holds a separator that separates fields as CSV does:
// outside double quotes and outside braces and brackets.
bool holdsSeparating(std::string_view text, char separator) {
  // A quote opens a quoted field only while fieldStart holds, so the one in 'a"b,c' is an ordinary
  // byte and the comma still separates. In "a b {'x': 1, 'y': 2}" the depth is 1 at the comma,
  // which therefore does not count. A quote that is never closed hides the rest of the line.
  bool fieldStart = true, quoted = false;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        // Two quotes in a row stand for one inside the field: the second is stepped over and the
        // field stays open.
        if (i + 1 < text.size() && text[i + 1] == '"')
          ++i;
        else
          quoted = false;
      }
      continue;
    }
    if (c == '"' && fieldStart) {
      quoted = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && depth > 0) {
      // A closing bracket without an opening one leaves the depth at 0, so it cannot hide the
      // separators after it.
      --depth;
    } else if (c == separator && depth == 0) {
      // A semicolon that ends the line ends a statement (DOT's "a -> b;"),
      // it separates no fields.
      if (separator != ';' || !trimmedLeft(text.substr(i + 1)).empty())
        return true;
    }
    // A quote opens a field after any separator a CSV line may use, so that
    // '"a","b;c"' holds no separating semicolon.
    fieldStart = (isBlank(c) && fieldStart) || c == separator || c == ',' || c == ';';
  }
  return false;
}

std::string quoted(std::string_view text) {
  // The limit counts bytes of the original text, before printable() has rewritten any of them.
  constexpr std::size_t shown = 60;
  std::string out = "'" + printable(text.substr(0, shown));
  if (text.size() > shown)
    out += "...";
  return out + "'";
}

bool isNumber(std::string_view text, Delimiter delimiter) {
  double ignored;
  if (parseDecimal(text, ignored))
    return true;
  // A semicolon file's decimal comma ("1,5").
  std::size_t comma = text.find(',');
  // In a semicolon file "1,5" is tried again as "1.5". A second comma, as in "1,234,5", rules the
  // text out, and under the other delimiters a comma is not taken as a decimal sign.
  if (delimiter != Delimiter::Semicolon || comma == std::string_view::npos)
    return false;
  std::string pointed(text);
  pointed[comma] = '.';
  return pointed.find(',') == std::string::npos && parseDecimal(pointed, ignored);
}

// Whether a name of the line was written in quotes (its text then lies in
// the arena, or right after a quote).
bool wasQuoted(std::string_view line, std::string_view name) {
  // Works on the address of the name, not its text, so the name must come from splitting this very
  // line. A view that starts outside the line was unescaped into the arena, which happens only to
  // quoted fields with doubled quotes.
  const char *at = name.data();
  if (at < line.data() || at > line.data() + line.size())
    return true;
  return at > line.data() && at[-1] == '"';
}

LineFields split(Delimiter delimiter, std::string_view text, std::deque<std::string> &arena) {
  // The names in the result point into the text or into the arena, so both must live as long as
  // the names are used.
  LineFields f;
  edgelist::splitFields(delimiter, text.data(), text.data() + text.size(), f, arena);
  return f;
}

// Every field of a line, as the delimiter splits it (up to a fault).
std::vector<std::string_view> allFields(Delimiter delimiter, std::string_view text,
                                        std::deque<std::string> &arena) {
  // Where split() keeps at most three fields, this gives the whole row, so that guessHeader can
  // compare columns by index. The text must hold no line end, as the loops stop only at its end or
  // at a fault.
  std::vector<std::string_view> fields;
  const char *p = text.data();
  const char *end = p + text.size();
  using namespace edgelist::detail;
  if (delimiter == Delimiter::Space) {
    for (;;) {
      p = skipWhile(p, end, SPACE | TAB);
      if (p == end)
        return fields;
      const char *begin = p;
      p = skipUntil(p, end, SPACE | TAB);
      fields.push_back(view(begin, p));
    }
  }
  if (delimiter == Delimiter::Tab) {
    for (;;) {
      const char *begin = p;
      p = skipUntil(p, end, TAB);
      fields.push_back(unquotedTsv(trimmed(begin, p, SPACE), arena));
      // Tested after the field is stored, so a tab at the end of the line gives one more, empty
      // field: "a", tab, "b", tab has three.
      if (p == end)
        return fields;
      ++p;
    }
  }
  LineFields f;
  for (unsigned column = 1;; ++column) {
    std::string_view field;
    p = delimiter == Delimiter::Semicolon
            ? csvField<SEMICOLON>(p, end, f, column, false, field, arena)
            : csvField<COMMA>(p, end, f, column, false, field, arena);
    if (f.fault != LineFault::None)
      return fields;
    fields.push_back(field);
    if (p == end)
      return fields;
    ++p;
  }
}

// Notes by line, given out in line order once the dialect is decided.
using Said = std::vector<std::pair<std::size_t, std::string>>;

// Tabs are tested first and settle the matter alone. A separator has to be on all the given lines
// to be chosen; a single line without it falls through to the next candidate, with blanks as the
// last resort.
Delimiter chooseDelimiter(const std::vector<const SampleLine *> &lines, Said &said) {
  auto note = [&](std::size_t line, const std::string &text) { said.emplace_back(line, text); };
  if (lines.empty())
    return Delimiter::Space;
  auto hasTab = [](const SampleLine *l) { return l->text.find('\t') != std::string_view::npos; };
  std::size_t tabbed = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), hasTab));
  if (tabbed == lines.size())
    return Delimiter::Tab;
  if (tabbed > 0) {
    auto plain = std::find_if_not(lines.begin(), lines.end(), hasTab);
    note((*plain)->line, "this line holds no tab while others do, so fields are separated by runs "
                         "of blanks (" +
                             hint(Setting::Delimiter, "tab") + " splits at tabs only)");
    return Delimiter::Space;
  }
  auto everyLineHolds = [&](char separator) {
    return std::all_of(lines.begin(), lines.end(),
                       [&](const SampleLine *l) { return holdsSeparating(l->text, separator); });
  };
  // The semicolon must be tried before the comma: a file of lines such as "a;b;1,5" passes both
  // tests, and taking the comma would cut it into "a;b;1" and "5".
  const Delimiter chosen = everyLineHolds(';')   ? Delimiter::Semicolon
                           : everyLineHolds(',') ? Delimiter::Comma
                                                 : Delimiter::Space;
  const bool csv = chosen != Delimiter::Space;
  const char *separators = chosen == Delimiter::Semicolon ? "semicolons" : "commas";
  // Names that another reading would have split.
  std::deque<std::string> arena;
  // Splits the lines again with the chosen delimiter to find a name that another delimiter would
  // have cut. The first such name gives the one note and ends the search. Quoted names are passed
  // over, since their quotes show that the blank or comma belongs to the name.
  for (const SampleLine *l : lines) {
    const LineFields f = split(chosen, l->text, arena);
    if (f.fault != LineFault::None)
      continue;
    for (std::string_view name : f.names) {
      if (csv && !wasQuoted(l->text, name) && std::any_of(name.begin(), name.end(), isBlank)) {
        note(l->line, std::string("fields are separated by ") + separators +
                          ", and the blanks in names such as " + quoted(name) + " are kept (" +
                          hint(Setting::Delimiter, "space") + " splits at blanks)");
        return chosen;
      }
      if (chosen != Delimiter::Comma && !wasQuoted(l->text, name) &&
          name.find(',') != std::string_view::npos) {
        note(l->line, std::string("fields are separated by ") + (csv ? "semicolons" : "blanks") +
                          ", and the commas in names such as " + quoted(name) + " are kept (" +
                          hint(Setting::Delimiter, "comma") + " reads CSV)");
        return chosen;
      }
    }
  }
  return chosen;
}

// pandas' to_csv() with its index: an empty first field over a column of
// row numbers.
bool pandasIndexForm(const std::vector<const SampleLine *> &data, Delimiter delimiter) {
  if (delimiter == Delimiter::Space || data.size() < 2)
    return false;
  const char separator = delimiter == Delimiter::Tab         ? '\t'
                         : delimiter == Delimiter::Semicolon ? ';'
                                                             : ',';
  // Looks at the very first byte, without trimming: the empty field must have nothing before its
  // separator.
  if (data[0]->text.empty() || data[0]->text[0] != separator)
    return false;
  // The header line itself is left out. For "0,a,b" the index is "0"; an empty index, a sign or a
  // letter in one line is enough to reject the form.
  return std::all_of(data.begin() + 1, data.end(), [&](const SampleLine *l) {
    std::size_t end = l->text.find(separator);
    std::string_view index = l->text.substr(0, end);
    return end != std::string_view::npos && !index.empty() &&
           std::all_of(index.begin(), index.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  });
}

// Whether the first data line is a header (EdgeListDialect.h), with the
// note that says what was decided when that is not plain.
bool guessHeader(const std::vector<const SampleLine *> &data, Delimiter delimiter, Said &said) {
  // The views in the containers below may point into this arena. A deque keeps its strings in
  // place as it grows, which a vector would not.
  std::deque<std::string> arena;
  const SampleLine &head = *data[0];
  const LineFields first = split(delimiter, head.text, arena);
  if (first.fault != LineFault::None)
    return false;
  const std::vector<std::string_view> heads = allFields(delimiter, head.text, arena);
  std::vector<std::vector<std::string_view>> others;
  std::unordered_map<std::string_view, unsigned> uses;
  std::vector<std::pair<std::string_view, std::string_view>> ends;
  // Lines with a fault give no evidence either way, so others.size() counts only the following
  // lines that split into two names.
  for (std::size_t i = 1; i < data.size(); ++i) {
    const LineFields f = split(delimiter, data[i]->text, arena);
    if (f.fault != LineFault::None)
      continue;
    others.push_back(allFields(delimiter, data[i]->text, arena));
    ends.emplace_back(f.names[0], f.names[1]);
    ++uses[f.names[0]];
    ++uses[f.names[1]];
  }
  // The condition for both the header and the notes: if either first field turns up again as a
  // node name, the line is plainly an edge and nothing is said.
  const bool nowhere = uses.count(first.names[0]) == 0 && uses.count(first.names[1]) == 0;
  auto number = [&](std::string_view text) { return isNumber(text, delimiter); };
  // A column where the first line holds a word over numbers in every other.
  auto wordOverNumbers = [&](std::size_t column) {
    // A line too short to have the column counts against it, and so does an empty field at the
    // head. Without following lines there is no evidence, so the result is false rather than true
    // of an empty set.
    return column < heads.size() && !heads[column].empty() && !number(heads[column]) &&
           !others.empty() && std::all_of(others.begin(), others.end(), [&](const auto &o) {
             return column < o.size() && number(o[column]);
           });
  };
  bool furtherColumn = false;
  for (std::size_t c = 2; c < heads.size() && !furtherColumn; ++c)
    furtherColumn = wordOverNumbers(c);
  const bool nameColumn = wordOverNumbers(0) || wordOverNumbers(1);
  const bool words = !number(first.names[0]) && !number(first.names[1]);
  // Counts the edges that have at least one end used more than once. For "a,b", "b,c", "d,e",
  // "f,g" only b is used twice, so two of the four edges are joined; 2 * 2 >= 4 holds, and a line
  // "source,target" above them is taken as a header.
  const std::size_t joined =
      static_cast<std::size_t>(std::count_if(ends.begin(), ends.end(), [&](const auto &e) {
        return uses[e.first] > 1 || uses[e.second] > 1;
      }));
  // A word over numbers in a further column is enough with one line below it, whereas a name
  // column needs two: "x,y" over the single line "1,2" could be an edge between named and numbered
  // nodes, and gets a note instead.
  const bool header = nowhere && (furtherColumn || (nameColumn && others.size() >= 2) ||
                                  (words && others.size() >= 2 && 2 * joined >= others.size()));
  const std::string shown = "the first line " + quoted(head.text);
  if (header)
    said.emplace_back(head.line, shown + " is taken as a header, not as an edge (" +
                                     hint(Setting::NoHeader) + " reads it as an edge)");
  else if (nowhere && nameColumn)
    said.emplace_back(head.line, shown +
                                     " is read as an edge although the next one holds numbers (" +
                                     hint(Setting::Header) + " skips it)");
  else if (nowhere && words && others.size() < 2 && delimiter != Delimiter::Space)
    said.emplace_back(head.line,
                      shown +
                          " is read as an edge: too few lines follow to tell whether it is a "
                          "header (" +
                          hint(Setting::Header) + " skips it)");
  return header;
}

// Refuses a sampled data line that holds what no edge list does: DOT's edge
// operators and brackets, JSON's braces, between or as names.
void refuseForeignTokens(const std::vector<const SampleLine *> &data, Delimiter delimiter,
                         const std::string &file) {
  std::deque<std::string> arena;
  for (const SampleLine *l : data) {
    const LineFields f = split(delimiter, l->text, arena);
    if (f.fault != LineFault::None)
      continue;
    // The third field may be empty. It then equals none of the tokens, so name[0] below is read
    // only from a name that matched one. The DOT line "a -> b;" split at blanks has "->" as its
    // second name.
    for (std::string_view name : {f.names[0], f.names[1], f.third}) {
      const bool edgeOperator = name == "->" || name == "--";
      const bool bracket = name == "{" || name == "}" || name == "[" || name == "]" ||
                           startsWith(name, "[label=") || startsWith(name, "[weight=");
      if (edgeOperator || bracket)
        throw InputError(
            file, l->line,
            "the line holds " + quoted(name) + ", which no edge list does: " +
                (edgeOperator || name[0] == '['
                     ? "this looks like DOT (" + hint(Setting::InputFormat, "dot") + " reads it)"
                     : "this looks like DOT or JSON (" + hint(Setting::InputFormat, "dot") +
                           " or " + hint(Setting::InputFormat, "json") + " reads them)"));
    }
  }
}

// Which sampled lines are data under the comment rule (EdgeListDialect.h);
// the marked comments that split like data go to splitLike.
std::vector<const SampleLine *> dataLines(const std::vector<SampleLine> &lines,
                                          const EdgeListDialect &dialect,
                                          std::vector<const SampleLine *> &splitLike) {
  // The result points into the lines vector, which must not grow or move afterwards. The rule
  // depends on what came before, so the lines have to be visited in file order.
  std::vector<const SampleLine *> data;
  std::deque<std::string> arena;
  const edgelist::LineRules &rules = dialect.rules;
  for (const SampleLine &l : lines) {
    if (l.blank)
      continue;
    bool isData = true;
    if (l.marked && rules.comments == CommentRule::All) {
      isData = false;
    } else if (l.marked && rules.comments == CommentRule::Shaped) {
      // With commas, tabs or semicolons the first data line fixes the columns. Before it "# a,b"
      // is a comment; after it the same line splits into two names and is data. Under blanks this
      // stays false, and a mark followed by a blank makes a comment wherever it stands.
      const bool columnsKnown = dialect.delimiter != Delimiter::Space && !data.empty();
      if (!columnsKnown && markThenBlank(l)) {
        isData = false;
      } else {
        const LineFields f = split(dialect.delimiter, l.text, arena);
        isData = f.fault == LineFault::None && (dialect.delimiter != Delimiter::Space ||
                                                (rules.shapes & edgelist::shapeOf(f)) != 0);
        // Reached without a fault only for blank-separated lines whose shape matches no plain
        // line, as a delimited line that splits is data already.
        if (!isData && f.fault == LineFault::None)
          splitLike.push_back(&l);
      }
    }
    if (isData)
      data.push_back(&l);
  }
  return data;
}

} // namespace

// The checks for other formats run at two points: the first plain line is tested before a
// delimiter is chosen, while the foreign tokens can only be found once the lines are split. A
// delimiter, comment or header option given by the caller replaces the matching guess, but the
// checks still run.
EdgeListDialect chooseDialect(std::string_view sample, const ReadOptions &options,
                              const std::string &file, const NoteSink &notes,
                              std::size_t linesBefore) {
  const std::vector<SampleLine> lines = sampleLines(sample, linesBefore);
  refuseBinary(lines, file);
  std::vector<const SampleLine *> plain, markedWords;
  // Marked lines whose mark is followed by a blank go to neither list, so prose comments have no
  // say in the delimiter.
  for (const SampleLine &l : lines) {
    if (!l.blank && !l.marked)
      plain.push_back(&l);
    else if (l.marked && !markThenBlank(l))
      markedWords.push_back(&l);
  }
  if (!plain.empty())
    refuseOtherFormats(*plain[0], file);
  EdgeListDialect dialect;
  Said said;
  dialect.delimiter = options.delimiter != Delimiter::Auto ? options.delimiter
                      : !plain.empty()                     ? chooseDelimiter(plain, said)
                                                           : chooseDelimiter(markedWords, said);
  edgelist::LineRules &rules = dialect.rules;
  rules.comments = options.comments == CommentLines::All    ? CommentRule::All
                   : options.comments == CommentLines::None ? CommentRule::None
                                                            : CommentRule::Shaped;
  if (rules.comments == CommentRule::Shaped && dialect.delimiter == Delimiter::Space &&
      !plain.empty()) {
    std::deque<std::string> arena;
    // Starts from 0 instead of the default 15, so that only shapes seen in plain lines count. If
    // these are all like "a b" the set is 1: "#python #rstats" has shape 1 and is data, while
    // "#see the notes below" has shape 4 and stays a comment.
    rules.shapes = 0;
    for (const SampleLine *l : plain) {
      const LineFields f = split(dialect.delimiter, l->text, arena);
      if (f.fault == LineFault::None)
        rules.shapes |= edgelist::shapeOf(f);
    }
    // No plain line could be split, so there is nothing to compare with, and all four shapes are
    // let through.
    if (rules.shapes == 0)
      rules.shapes = 15;
  }
  std::vector<const SampleLine *> splitLike;
  const std::vector<const SampleLine *> data = dataLines(lines, dialect, splitLike);
  refuseForeignTokens(data, dialect.delimiter, file);
  if (!data.empty()) {
    // Tried even when the caller says there is a header, so that the index column is dropped in
    // that case too. When the caller says there is none, the first line must stay an edge and the
    // form is not looked for.
    const bool index =
        options.header != HeaderLine::Absent && pandasIndexForm(data, dialect.delimiter);
    if (index) {
      rules.indexColumn = true;
      dialect.header = true;
      said.emplace_back(data[0]->line,
                        "the first line " + quoted(data[0]->text) +
                            " is a header over an index column of row numbers (as pandas' "
                            "to_csv writes it): the header and the first column are dropped "
                            "(" +
                            hint(Setting::NoHeader) + " reads every line as it stands)");
    } else {
      // guessHeader runs only under Auto, so its notes do not appear when an option has settled
      // the question.
      dialect.header =
          options.header == HeaderLine::Present ||
          (options.header == HeaderLine::Auto && guessHeader(data, dialect.delimiter, said));
    }
    dialect.headerLine = dialect.header ? data[0]->line : 0;
    dialect.dataStart = dialect.header ? data[0]->next : data[0]->begin;
    // Holds the number of lines before dataStart, so the first line left to the tokenizer is the
    // next one. With the first data line at 3, it is 3 if that line is a header to be skipped and
    // 2 if it is an edge.
    dialect.dataStartLine = dialect.header ? data[0]->line : data[0]->line - 1;
  } else if (!lines.empty()) {
    // No data line in the sample: each of its lines is a blank or a comment,
    // as the comment rule takes the lines before the first data line (the
    // tokenizer would read "# a,b" as an edge in CSV).
    dialect.dataStart = lines.back().next;
    // The last line looked at, which is what a call on the next sample needs as linesBefore to
    // keep the line numbers right.
    dialect.dataStartLine = lines.back().line;
    dialect.commentsOnly = true;
  }
  // The lines before dataStart.
  for (const SampleLine &l : lines) {
    // Without a header the first data line begins at dataStart and ends the loop; with one,
    // dataStart lies past it, so the header is counted as well. It is recognised by its address,
    // which works because data points into lines.
    if (l.begin >= dialect.dataStart)
      break;
    if (l.blank)
      dialect.skipped.addBlank(l.line);
    else if (dialect.header && &l == data[0])
      dialect.skipped.addHeader(l.line);
    else
      dialect.skipped.addComment(l.line);
  }
  // Marked comments past dataStart are left out, because the tokenizer meets those lines again.
  // The offset is tested first, so such a line does not raise the count.
  for (const SampleLine *l : splitLike)
    if (l->begin < dialect.dataStart && dialect.markedComments++ == 0)
      dialect.firstMarkedComment = l->line;
  // The delimiter note may concern a later line than the header note, hence the sort. Being
  // stable, it keeps notes on the same line in the order in which they were made.
  std::stable_sort(said.begin(), said.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  if (notes)
    for (const auto &[line, text] : said)
      notes(location(file, line) + "note: " + text);
  return dialect;
}

} // namespace vmr::graphio
