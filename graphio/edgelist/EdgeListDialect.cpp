#include "graphio/edgelist/EdgeListDialect.h"
#include "graphio/Hint.h"

#include "graphio/Errors.h"
#include "graphio/edgelist/EdgeListFields.h"
#include "graphio/text/DecimalNumber.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <vector>

namespace vmr::graphio {

namespace {

constexpr std::size_t maxSampleLines = 1000;

struct SampleLine {
  std::string_view text; // without its line end
  std::size_t line;      // 1-based
  std::size_t next;      // offset past its line end
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmedLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i]))
    ++i;
  return text.substr(i);
}

std::vector<SampleLine> dataLines(std::string_view sample) {
  std::vector<SampleLine> lines;
  const char *begin = sample.data();
  const char *end = begin + sample.size();
  std::size_t number = 0;
  for (const char *p = begin; p < end && lines.size() < maxSampleLines;) {
    ++number;
    const char *e = edgelist::lineEnd(p, end);
    const char *next = edgelist::pastLineEnd(e, end);
    std::string_view text(p, static_cast<std::size_t>(e - p));
    std::string_view rest = trimmedLeft(text);
    if (!rest.empty() && rest[0] != '#' && rest[0] != '%')
      lines.push_back(SampleLine{text, number, static_cast<std::size_t>(next - begin)});
    p = next;
  }
  return lines;
}

// The comments and blanks of text, its last line the header.
void countSkipped(std::string_view text, LineCounts &counts) {
  const char *begin = text.data();
  const char *end = begin + text.size();
  std::size_t number = 0;
  for (const char *p = begin; p < end;) {
    ++number;
    const char *e = edgelist::lineEnd(p, end);
    std::string_view rest = trimmedLeft(std::string_view(p, static_cast<std::size_t>(e - p)));
    p = edgelist::pastLineEnd(e, end);
    if (rest.empty())
      counts.addBlank(number);
    else if (rest[0] == '#' || rest[0] == '%')
      counts.addComment(number);
    else
      counts.addHeader(number);
  }
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Refuses a first data line that plainly belongs to another format.
void refuseOtherFormats(const SampleLine &first, const std::string &file) {
  std::string_view text = trimmedLeft(first.text);
  for (std::string_view xml : {"<?xml", "<graphml", "<gexf", "<!DOCTYPE", "<!--"})
    if (startsWith(text, xml))
      throw InputError(file, first.line,
                       "this looks like XML (GraphML?), not an edge list; " +
                           hint(Setting::InputFormat, "graphml") + " reads GraphML");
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

// Whether the line holds a comma that separates fields as CSV does.
bool holdsSeparatingComma(std::string_view text) {
  bool fieldStart = true, quoted = false;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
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
      --depth;
    } else if (c == ',' && depth == 0) {
      return true;
    }
    fieldStart = isBlank(c) && fieldStart;
  }
  return false;
}

std::string quoted(std::string_view text) {
  constexpr std::size_t shown = 60;
  std::string out = "'" + printable(text.substr(0, shown));
  if (text.size() > shown)
    out += "...";
  return out + "'";
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool knownColumnPair(std::string_view first, std::string_view second) {
  static const std::pair<const char *, const char *> pairs[] = {{"source", "target"},
                                                                {"src", "dst"},
                                                                {"from", "to"},
                                                                {"node1", "node2"},
                                                                {"fromnodeid", "tonodeid"},
                                                                {"id1", "id2"},
                                                                {"source", "destination"},
                                                                {"node", "community"},
                                                                {"node", "value"}};
  const std::string a = lowered(first), b = lowered(second);
  return std::any_of(std::begin(pairs), std::end(pairs),
                     [&](const auto &p) { return a == p.first && b == p.second; });
}

bool isNumber(std::string_view text) {
  double ignored;
  return parseDecimal(text, ignored);
}

// Whether a name of the line was written in quotes (its text then lies in
// the arena, or right after a quote).
bool wasQuoted(std::string_view line, std::string_view name) {
  const char *at = name.data();
  if (at < line.data() || at > line.data() + line.size())
    return true;
  return at > line.data() && at[-1] == '"';
}

// Notes by line, given out in line order once the dialect is decided.
using Said = std::vector<std::pair<std::size_t, std::string>>;

Delimiter chooseDelimiter(const std::vector<SampleLine> &lines, Said &said) {
  auto note = [&](std::size_t line, const std::string &text) { said.emplace_back(line, text); };
  if (lines.empty())
    return Delimiter::Space;
  auto hasTab = [](const SampleLine &l) { return l.text.find('\t') != std::string_view::npos; };
  std::size_t tabbed = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), hasTab));
  if (tabbed == lines.size())
    return Delimiter::Tab;
  if (tabbed > 0) {
    auto plain = std::find_if_not(lines.begin(), lines.end(), hasTab);
    note(plain->line, "this line holds no tab while others do, so fields are separated by runs "
                      "of blanks (" +
                          hint(Setting::Delimiter, "tab") + " splits at tabs only)");
    return Delimiter::Space;
  }
  bool comma = std::all_of(lines.begin(), lines.end(),
                           [](const SampleLine &l) { return holdsSeparatingComma(l.text); });
  Delimiter chosen = comma ? Delimiter::Comma : Delimiter::Space;
  // Names that the other reading would have split.
  std::deque<std::string> arena;
  for (const SampleLine &l : lines) {
    edgelist::LineFields f;
    edgelist::splitLine(chosen, l.text.data(), l.text.data() + l.text.size(), f, arena);
    if (f.fault != edgelist::LineFault::None)
      continue;
    for (std::string_view name : f.names) {
      if (comma && !wasQuoted(l.text, name) && std::any_of(name.begin(), name.end(), isBlank)) {
        note(l.line, "fields are separated by commas, and the blanks in names such as " +
                         quoted(name) + " are kept (" + hint(Setting::Delimiter, "space") +
                         " splits at blanks)");
        return chosen;
      }
      if (!comma && name.find(',') != std::string_view::npos) {
        note(l.line, "fields are separated by blanks, and the commas in names such as " +
                         quoted(name) + " are kept (" + hint(Setting::Delimiter, "comma") +
                         " reads CSV)");
        return chosen;
      }
    }
  }
  return chosen;
}

// Whether the first sampled line is a header, with the note that says so.
bool guessHeader(const std::vector<SampleLine> &lines, Delimiter delimiter, Said &said) {
  std::deque<std::string> arena;
  auto split = [&](const SampleLine &l) {
    edgelist::LineFields f;
    edgelist::splitLine(delimiter, l.text.data(), l.text.data() + l.text.size(), f, arena);
    return f;
  };
  const edgelist::LineFields first = split(lines[0]);
  if (first.fault != edgelist::LineFault::None)
    return false;
  auto numeric = [](const edgelist::LineFields &f) {
    return f.fault == edgelist::LineFault::None && isNumber(f.names[0]) && isNumber(f.names[1]);
  };
  bool header = knownColumnPair(first.names[0], first.names[1]) || lowered(first.third) == "weight";
  bool numbersBelow = false;
  if (!header && !isNumber(first.names[0]) && !isNumber(first.names[1]) && lines.size() > 1) {
    numbersBelow = std::all_of(lines.begin() + 1, lines.end(),
                               [&](const SampleLine &l) { return numeric(split(l)); });
    header = numbersBelow && lines.size() > 2;
  }
  if (header)
    said.emplace_back(lines[0].line, "the first line " + quoted(lines[0].text) +
                                         " is taken as a header, not as an edge (" +
                                         hint(Setting::NoHeader) + " reads it as an edge)");
  else if (numbersBelow)
    said.emplace_back(lines[0].line, "the first line " + quoted(lines[0].text) +
                                         " is read as an edge although the next one holds "
                                         "numbers (" +
                                         hint(Setting::Header) + " skips it)");
  return header;
}

} // namespace

EdgeListDialect chooseDialect(std::string_view sample, const ReadOptions &options,
                              const std::string &file, const NoteSink &notes) {
  const std::vector<SampleLine> lines = dataLines(sample);
  if (!lines.empty())
    refuseOtherFormats(lines[0], file);
  EdgeListDialect dialect;
  Said said;
  dialect.delimiter =
      options.delimiter == Delimiter::Auto ? chooseDelimiter(lines, said) : options.delimiter;
  if (!lines.empty()) {
    dialect.header =
        options.header == HeaderLine::Present ||
        (options.header == HeaderLine::Auto && guessHeader(lines, dialect.delimiter, said));
    if (dialect.header) {
      dialect.headerLine = lines[0].line;
      dialect.headerEnd = lines[0].next;
      countSkipped(sample.substr(0, dialect.headerEnd), dialect.skipped);
    }
  }
  std::stable_sort(said.begin(), said.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  if (notes)
    for (const auto &[line, text] : said)
      notes(location(file, line) + "note: " + text);
  return dialect;
}

} // namespace vmr::graphio
