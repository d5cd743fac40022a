/*
 * Recognises graph files that are answered with advice instead of being read: a match pairs the
 * format's name with a way to turn the file into something readable. unreadLook cuts the head into
 * lines, tries the signatures of the first line (the graph6 family, LEDA, GDF, DL), then the looks
 * that weigh several lines, and returns the first match. Many of these formats resemble an edge
 * list, so the line-based looks give up at the first line that does not fit. The lines and fields
 * are views into the head, and nothing is kept between calls.
 */
#include "graphio/input/UnreadFormats.h"

#include "graphio/Hint.h"

#include "graphio/text/DecimalNumber.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace vmr::graphio {

namespace {

using namespace std::string_view_literals;

// Line ends are no blanks here, because linesOf has already cut them off.
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && (blank(s.back()) || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The lines of head (at most limit), without line ends; a last line without
// its end is dropped unless head is the whole content.
std::vector<std::string_view> linesOf(std::string_view head, bool whole, std::size_t limit = 1000) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < head.size() && lines.size() < limit) {
    std::size_t end = head.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      if (whole)
        lines.push_back(head.substr(at));
      break;
    }
    lines.push_back(head.substr(at, end - at));
    at = end + 1;
    // Takes "\r\n" as one line end, which would otherwise add an empty line. A lone '\r' ends a
    // line too.
    if (head[end] == '\r' && at < head.size() && head[at] == '\n')
      ++at;
  }
  return lines;
}

// A line with a tab is cut at tabs alone: its fields may hold spaces, and empty ones are kept so
// that positions stay right, "a\t\tb" giving "a", "" and "b". In other lines a run of blanks (and
// commas, if asked for) is one separator and no field is empty. Callers that look at a field's
// first character must allow for the empty one.
std::vector<std::string_view> fields(std::string_view line, bool commas = false) {
  std::vector<std::string_view> out;
  const bool tabs = line.find('\t') != std::string_view::npos;
  std::size_t at = 0;
  while (at < line.size()) {
    auto separator = [&](char c) { return tabs ? c == '\t' : blank(c) || (commas && c == ','); };
    while (at < line.size() && !tabs && separator(line[at]))
      ++at;
    if (at >= line.size())
      break;
    std::size_t end = at;
    while (end < line.size() && !separator(line[end]))
      ++end;
    std::string_view field = trimmed(line.substr(at, end - at));
    if (!field.empty() || tabs)
      out.push_back(field);
    // Steps over exactly one tab, so that a second one yields an empty field; without tabs the
    // loop above skips the separators.
    at = end + (tabs ? 1 : 0);
  }
  return out;
}

bool isNumber(std::string_view s) {
  double ignored;
  return parseDecimal(s, ignored);
}

// Each byte carries six bits as value + 63. Bytes from 0x80 up fail whether char is signed or not.
bool graph6Byte(char c) {
  return c >= 63 && c <= 126;
}

// graph6's vertex count at the start of s (its bytes consumed), if any.
std::optional<unsigned long> graph6Count(std::string_view &s) {
  if (s.empty() || !graph6Byte(s[0]))
    return std::nullopt;
  if (s[0] != 126) {
    unsigned long n = static_cast<unsigned long>(s[0] - 63);
    s.remove_prefix(1);
    return n;
  }
  // With s[1] below 126 the first base-64 digit is at most 62, so the largest count is 62 * 4096 +
  // 63 * 64 + 63 = 258047. As an example, "~?@?" has the digits 0, 1, 0 and gives 64.
  if (s.size() < 4 || s[1] == 126)
    return std::nullopt; // counts above 258047 are not told from text
  unsigned long n = 0;
  for (int i = 1; i <= 3; ++i) {
    if (!graph6Byte(s[static_cast<std::size_t>(i)]))
      return std::nullopt;
    n = n * 64 + static_cast<unsigned long>(s[static_cast<std::size_t>(i)] - 63);
  }
  s.remove_prefix(4);
  return n;
}

std::optional<UnreadFormat> graph6Look(std::string_view first) {
  const UnreadFormat graph6{"graph6", "networkx reads it (nx.read_graph6) and writes an edge list "
                                      "(nx.write_edgelist)"};
  const UnreadFormat sparse6{"sparse6", "networkx reads it (nx.read_sparse6) and writes an edge "
                                        "list (nx.write_edgelist)"};
  const UnreadFormat digraph6{"digraph6", "networkx 2.8 does not read it; SageMath and nauty's "
                                          "showg turn it into an edge list"};
  if (startsWith(first, ">>graph6<<"sv))
    return graph6;
  if (startsWith(first, ">>sparse6<<"sv))
    return sparse6;
  if (startsWith(first, ">>digraph6<<"sv))
    return digraph6;
  std::string_view line = trimmed(first);
  const char kind = line.empty() ? '\0' : line[0];
  // ':' (58) and '&' (38) lie below 63, so neither can start a graph6 line and the mark alone
  // tells the three kinds apart.
  std::string_view body = kind == ':' || kind == '&' ? line.substr(1) : line;
  if (body.empty() || !std::all_of(body.begin(), body.end(), graph6Byte))
    return std::nullopt;
  std::string_view rest = body;
  std::optional<unsigned long> n = graph6Count(rest);
  if (!n || *n < 2)
    return std::nullopt;
  // The length of sparse6 depends on the edges, not just on the count, so there is no length to
  // compare.
  if (kind == ':')
    return sparse6;
  // One bit for each pair of vertices, or n * n bits for digraph6, rounded up to six-bit bytes: n
  // = 5 gives 10 bits and (10 + 5) / 6 = 2 bytes after the count. The exact length turns away a
  // word like "graph", whose 'g' would mean 40 vertices and 130 more bytes.
  const unsigned long bits = kind == '&' ? *n * *n : *n * (*n - 1) / 2;
  if (rest.size() != (bits + 5) / 6)
    return std::nullopt;
  return kind == '&' ? digraph6 : graph6;
}

std::optional<UnreadFormat> dimacsLook(const std::vector<std::string_view> &lines) {
  std::size_t i = 0;
  // The 'c' must stand alone or before a blank, so a line starting with a name like "cat" is no
  // comment.
  auto comment = [](std::string_view l) {
    return l.size() >= 1 && l[0] == 'c' && (l.size() == 1 || blank(l[1]));
  };
  while (i < lines.size() && (trimmed(lines[i]).empty() || comment(trimmed(lines[i]))))
    ++i;
  if (i >= lines.size())
    return std::nullopt;
  const std::vector<std::string_view> p = fields(lines[i]);
  // Accepts a problem line such as "p edge 5 4". It does not decide alone: the first line after it
  // that is neither blank, a comment nor an 'n' line must be an 'e' or 'a' line.
  if (p.size() != 4 || p[0] != "p" || isNumber(p[1]) || !isNumber(p[2]) || !isNumber(p[3]))
    return std::nullopt;
  for (++i; i < lines.size(); ++i) {
    std::string_view l = trimmed(lines[i]);
    if (l.empty() || comment(l))
      continue;
    if (l[0] == 'n' && l.size() > 1 && blank(l[1]))
      continue; // a flow problem's source and sink, as igraph writes them
    if ((l[0] == 'e' || l[0] == 'a') && l.size() > 1 && blank(l[1]))
      return UnreadFormat{"DIMACS", "its 'e' (or 'a') lines are an edge list: awk '$1 == \"e\" "
                                    "|| $1 == \"a\" { $1 = \"\"; print }' FILE writes one"};
    return std::nullopt;
  }
  return std::nullopt;
}

// TGF's edge lines join the ids of its node lines.
std::optional<UnreadFormat> tgfLook(const std::vector<std::string_view> &lines) {
  std::set<std::string_view> ids;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view l = trimmed(lines[i]);
    if (l == "#") {
      if (ids.empty())
        return std::nullopt;
      // For the node lines "1 First", "2 Second", then "#", the edge line "1 2 knows" passes
      // because both 1 and 2 are ids; extra fields are its label.
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        if (trimmed(lines[j]).empty())
          continue;
        const std::vector<std::string_view> f = fields(lines[j]);
        if (f.size() < 2 || ids.count(f[0]) == 0 || ids.count(f[1]) == 0)
          return std::nullopt;
      }
      return UnreadFormat{"TGF (yEd's Trivial Graph Format)",
                          "yEd saves it as GraphML, which this program reads; or sed '1,/^#$/d' "
                          "FILE writes its edge lines, an edge list"};
    }
    // A first word that repeats, as sources in an edge list often do, ends the look. The empty
    // test must stay ahead of fields(l)[0], which needs a field to exist.
    if (l.empty() || l[0] == '#' || l[0] == '%' || !ids.insert(fields(l)[0]).second)
      return std::nullopt;
  }
  return std::nullopt;
}

bool hasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// Takes lines of the form "a pp b c" and collects the second fields as types, the others as nodes.
// Single lines could also be edges with a text attribute, so the totals at the end decide.
std::optional<UnreadFormat> sifLook(const std::vector<std::string_view> &lines) {
  std::set<std::string_view> types, nodes;
  std::size_t count = 0;
  for (std::string_view line : lines) {
    if (trimmed(line).empty())
      continue;
    // SIF has no comments: a line marked '#' or '%' is an edge list's.
    const char mark = trimmed(line).front();
    const std::vector<std::string_view> f = fields(line);
    // The emptiness test comes before front(), since a tabbed line can have an empty second field.
    if (f.size() < 3 || mark == '#' || mark == '%' || f[1].empty() || isNumber(f[1]) ||
        !hasLetter(f[1]) || f[1].front() == '{' || f[1].front() == '#')
      return std::nullopt;
    types.insert(f[1]);
    nodes.insert(f[0]);
    for (std::size_t k = 2; k < f.size(); ++k) {
      // A number or a '{' after the second field suggests an edge's weight or attributes, not a
      // target.
      if (isNumber(f[k]) || f[k].empty() || f[k].front() == '{')
        return std::nullopt;
      nodes.insert(f[k]);
    }
    ++count;
  }
  // Interaction types are few and repeated: up to 11 lines may have two, 20 lines may have five.
  // More than that looks like a column of names.
  if (count < 3 || types.size() > std::max<std::size_t>(2, count / 4))
    return std::nullopt;
  // A word used both as a type and as a node means that the second column holds nodes, as in an
  // edge list.
  for (std::string_view t : types)
    if (nodes.count(t) != 0)
      return std::nullopt;
  return UnreadFormat{"Cytoscape SIF (source, interaction type, targets)",
                      "awk '{ for (i = 3; i <= NF; i++) print $1, $i }' FILE writes its edge "
                      "list, or Cytoscape exports GraphML"};
}

std::optional<UnreadFormat> matrixLook(const std::vector<std::string_view> &lines, bool whole) {
  std::size_t width = 0, zeros = 0, entries = 0, rows = 0;
  for (std::string_view line : lines) {
    if (trimmed(line).empty())
      continue;
    const std::vector<std::string_view> f = fields(line, true);
    if (rows == 0)
      width = f.size();
    // The first row sets the width. Below three columns the lines could be a plain edge list.
    if (f.size() != width || width < 3)
      return std::nullopt;
    for (std::string_view v : f) {
      double x;
      if (!parseDecimal(v, x))
        return std::nullopt;
      zeros += x == 0 ? 1 : 0;
    }
    entries += f.size();
    ++rows;
  }
  // Rows can be compared with the width only when the content is complete. For a cut head, at
  // least eight columns over two or more rows stand in for that test.
  const bool square = whole && rows == width;
  const bool wide = !whole && width >= 8 && rows >= 2;
  // Three weighted edges "1 2 5" also form a 3 by 3 square, so at least half of the entries must
  // be zero: a path of three nodes has 5 zeros of 9 and passes, since 10 >= 9.
  if (!(square || wide) || 2 * zeros < entries)
    return std::nullopt;
  return UnreadFormat{"an adjacency matrix", "igraph reads it (Graph.Read_Adjacency) and networkx "
                                             "(nx.from_numpy_array(numpy.loadtxt(FILE))); either "
                                             "writes an edge list"};
}

std::optional<UnreadFormat> forestLook(const std::vector<std::string_view> &lines) {
  if (lines.empty())
    return std::nullopt;
  const UnreadFormat forest{"networkx's forest_str drawing",
                            "it draws a forest for reading; write the graph with "
                            "nx.write_edgelist instead"};
  if (startsWith(lines[0], "\xE2\x95\x99\xE2\x94\x80\xE2\x94\x80 "sv) || // ╙──
      startsWith(lines[0], "\xE2\x95\x9F\xE2\x94\x80\xE2\x94\x80 "sv))   // ╟──
    return forest;
  if (!startsWith(lines[0], "+-- "sv))
    return std::nullopt;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    // Indents of blanks, no-break spaces (U+00A0) and the bars of outer
    // levels ("|" or ":" not followed by "--").
    std::size_t at = l.find_first_not_of(" \xC2\xA0");
    // Each bar that is not a branch belongs to an outer level and is stepped over: in "|   L-- b"
    // the '|' is followed by blanks, so at moves on to the 'L'. The search set works byte by byte,
    // which is why the two bytes of U+00A0 are listed separately.
    while (at != std::string_view::npos && (l[at] == '|' || l[at] == ':') &&
           l.substr(at + 1, 2) != "--")
      at = l.find_first_not_of(" \xC2\xA0", at + 1);
    if (at != std::string_view::npos &&
        (startsWith(l.substr(at), "L-- "sv) || startsWith(l.substr(at), "|-- "sv) ||
         startsWith(l.substr(at), "+-- "sv)))
      continue;
    return std::nullopt;
  }
  // The ASCII opening "+-- " alone is too weak a sign, so at least one more fitting line is
  // required; the box-drawing openings above decide by themselves.
  return lines.size() > 1 ? std::optional<UnreadFormat>(forest) : std::nullopt;
}

} // namespace

// None of the looks in unreadLook gives this answer, so its caller has to recognise GXL itself.
UnreadFormat gxlFormat() {
  return UnreadFormat{"GXL", "Graphviz's gxl2gv converts it to DOT, which " +
                                 hint(Setting::InputFormat, "dot") + " reads"};
}

std::optional<UnreadFormat> unreadLook(std::string_view head, bool whole) {
  const std::vector<std::string_view> lines = linesOf(head, whole);
  if (lines.empty())
    return std::nullopt;
  const std::string first = lowered(trimmed(lines[0]));
  // Gets the line as it stands, not the lowered copy, because letter case carries data in graph6.
  if (std::optional<UnreadFormat> g6 = graph6Look(lines[0]))
    return g6;
  if (startsWith(first, "leda.graph"sv))
    return UnreadFormat{"LEDA", "networkx reads it (nx.read_leda) and writes an edge list "
                                "(nx.write_edgelist)"};
  if (startsWith(first, "nodedef>"sv))
    return UnreadFormat{"GDF (GUESS, Gephi)", "Gephi opens it and exports GEXF or GraphML, "
                                              "which this program reads"};
  if (first == "dl" || (startsWith(first, "dl"sv) && first.size() > 2 && blank(first[2]))) {
    // "dl" could also be a node's name, so a size setting must follow within the first 1024 bytes:
    // "n", "nm", "nr" or "nc", then '='. If none is found, the remaining looks still run.
    const std::string start = lowered(head.substr(0, 1024));
    for (std::size_t at = start.find('n'); at != std::string::npos; at = start.find('n', at + 1)) {
      std::size_t k = at + 1;
      if (k < start.size() && (start[k] == 'm' || start[k] == 'r' || start[k] == 'c'))
        ++k;
      while (k < start.size() && blank(start[k]))
        ++k;
      // A letter before the 'n' means it ends a longer word, so "column=3" does not count as
      // "n=3".
      if ((at == 0 || !std::isalpha(static_cast<unsigned char>(start[at - 1]))) &&
          k < start.size() && start[k] == '=')
        return UnreadFormat{"UCINET DL", "UCINET exports an edge list or GraphML; igraph and "
                                         "networkx do not read DL either"};
    }
  }
  if (std::optional<UnreadFormat> d = dimacsLook(lines))
    return d;
  if (std::optional<UnreadFormat> f = forestLook(lines))
    return f;
  if (std::optional<UnreadFormat> t = tgfLook(lines))
    return t;
  if (std::optional<UnreadFormat> m = matrixLook(lines, whole))
    return m;
  if (std::optional<UnreadFormat> s = sifLook(lines))
    return s;
  return std::nullopt;
}

} // namespace vmr::graphio
