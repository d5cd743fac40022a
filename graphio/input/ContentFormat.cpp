/*
 * Recognises what an input's first bytes are and settles the format to read them in. lookOf tries
 * its recognisers in a fixed order and the first match wins: archive signatures on the raw bytes,
 * then XML, GML, Pajek, textLook and unreadLook on what follows a byte-order mark and blanks.
 * chooseInputFormat weighs that result against the option value and the format the name gives, and
 * either returns a format or throws. The helpers keep no state between calls; the switch tables
 * turn kinds and formats into one another and into the words of the messages.
 */
#include "graphio/input/ContentFormat.h"
#include "graphio/Hint.h"

#include "graphio/Errors.h"
#include "graphio/input/TextLooks.h"
#include "graphio/input/UnreadFormats.h"

#include <cctype>
#include <optional>

namespace vmr::graphio {

namespace {

using namespace std::string_view_literals;

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Returns s.size() when only blanks are left, so a caller has to test the result before indexing
// with it.
std::size_t skipBlanks(std::string_view s, std::size_t at) {
  while (at < s.size() && blank(s[at]))
    ++at;
  return at;
}

bool startsWith(std::string_view s, std::string_view prefix, std::size_t at = 0) {
  // The size test comes first because substr throws std::out_of_range when at lies beyond the end.
  // A rest shorter than prefix just compares unequal.
  return s.size() >= at && s.substr(at, prefix.size()) == prefix;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  // tolower is defined only for unsigned char values and EOF, and char may be signed, so each byte
  // is converted before the call.
  for (char &c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Needs the content's raw start: the signatures are matched at fixed offsets, which dropping a
// byte-order mark or blanks would shift.
std::optional<std::string> archiveOf(std::string_view head) {
  if (startsWith(head, "PK\x03\x04"sv) || startsWith(head, "PK\x05\x06"sv))
    return "a zip archive";
  if (startsWith(head, "7z\xBC\xAF\x27\x1C"sv))
    return "a 7z archive";
  // The tar mark stands inside the first header block, so a head of fewer than 257 + 5 = 262 bytes
  // cannot match.
  if (startsWith(head, "ustar"sv, 257))
    return "a tar archive";
  if (startsWith(head, "\x04\x22\x4D\x18"sv))
    return "lz4 data";
  if (startsWith(head, "\x1F\x9D"sv))
    return "Unix compress (.Z) data";
  return std::nullopt;
}

// s starts at its first non-blank byte.
std::optional<ContentLook> xmlLook(std::string_view s) {
  bool prolog = false; // a declaration, comment or DOCTYPE: plainly XML
  std::size_t at = 0;
  // The answer when neither known root is found. Without a prolog it is "not XML", so that an edge
  // list whose first node name starts with '<' goes on to the later recognisers.
  auto other = [&](std::string root) -> std::optional<ContentLook> {
    if (!prolog)
      return std::nullopt;
    return ContentLook{ContentKind::OtherXml, std::move(root)};
  };
  // Each pass steps over one declaration, comment or DOCTYPE; the first other '<' is taken for the
  // root element and ends the loop, as does running out of head.
  for (;;) {
    at = skipBlanks(s, at);
    if (at >= s.size() || s[at] != '<')
      return other("");
    if (startsWith(s, "<?"sv, at)) {
      prolog = true;
      std::size_t end = s.find("?>"sv, at);
      if (end == std::string_view::npos)
        return other("");
      at = end + 2;
    } else if (startsWith(s, "<!--"sv, at)) {
      prolog = true;
      std::size_t end = s.find("-->"sv, at);
      if (end == std::string_view::npos)
        return other("");
      at = end + 3;
    } else if (startsWith(s, "<!DOCTYPE"sv, at)) {
      prolog = true;
      // Whichever comes first decides: a '>' ends a DOCTYPE without an internal subset, a '['
      // opens one, whose own declarations contain '>' too.
      std::size_t end = s.find_first_of("[>", at);
      if (end != std::string_view::npos && s[end] == '[') {
        // The internal subset ends at a ']' followed by '>'.
        std::size_t close = end;
        // A ']' with anything but blanks before the next '>' belongs to the subset. In `[<!ENTITY
        // a "x]y"> ]>` the first ']' is followed by y and passed over, the second ends the
        // DOCTYPE. Each search starts after the last ']', so the loop ends.
        do {
          close = s.find(']', close + 1);
          end = close == std::string_view::npos ? close : skipBlanks(s, close + 1);
        } while (close != std::string_view::npos && (end >= s.size() || s[end] != '>'));
      }
      if (end == std::string_view::npos || end >= s.size())
        return other("");
      at = end + 1;
    } else {
      std::size_t begin = at + 1, end = begin;
      // Stopping at '/' as well lets `<graphml/>` give the name graphml.
      while (end < s.size() && !blank(s[end]) && s[end] != '>' && s[end] != '/')
        ++end;
      std::string_view root = s.substr(begin, end - begin);
      if (root.empty() || !(std::isalpha(static_cast<unsigned char>(root[0])) || root[0] == '_'))
        return other("");
      // A namespace prefix does not count: `<g:GraphML>` gives the local name graphml.
      std::size_t colon = root.rfind(':');
      std::string local = lowered(colon == std::string_view::npos ? root : root.substr(colon + 1));
      // These two roots are enough by themselves, with or without a prolog.
      if (local == "graphml")
        return ContentLook{ContentKind::Graphml, ""};
      if (local == "gexf")
        return ContentLook{ContentKind::Gexf, ""};
      // The name keeps its prefix and case for the message; lookOf strips the prefix again for its
      // own test.
      return other(std::string(root));
    }
  }
}

bool keyStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool keyPart(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// s starts at its first non-blank byte.
bool gmlLook(std::string_view s) {
  std::size_t at = 0;
  // Comments use up passes too, so the limit bounds the work on any head.
  for (int pairs = 0; pairs < 1000; ++pairs) {
    at = skipBlanks(s, at);
    if (at < s.size() && s[at] == '#') {
      std::size_t nl = s.find('\n', at);
      if (nl == std::string_view::npos)
        return false;
      at = nl + 1;
      continue;
    }
    if (at >= s.size() || !keyStart(s[at]))
      return false;
    std::size_t begin = at;
    while (at < s.size() && keyPart(s[at]))
      ++at;
    std::string_view key = s.substr(begin, at - begin);
    // A key must be set off by a blank, so `graph[` is not accepted.
    if (at >= s.size() || !blank(s[at]))
      return false;
    at = skipBlanks(s, at);
    if (at >= s.size())
      return false;
    // The match is exact in case. A '[' after another key falls through to the number test, has no
    // digits and gives false.
    if (key == "graph" && s[at] == '[')
      return true;
    // A quoted value may hold blanks and line breaks; it runs to the next quote.
    if (s[at] == '"') {
      std::size_t close = s.find('"', at + 1);
      if (close == std::string_view::npos)
        return false;
      at = close + 1;
    } else {
      // A number: digits with a sign, a point and an exponent.
      bool digits = false;
      // This is a loose scan, not a parse: it takes these characters in any order and asks only
      // for one digit among them.
      while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '+' ||
                               s[at] == '-' || s[at] == '.' || s[at] == 'e' || s[at] == 'E')) {
        digits = digits || std::isdigit(static_cast<unsigned char>(s[at]));
        ++at;
      }
      // An edge list line such as `alice bob` ends here: b is not a number character, so no digit
      // was seen.
      if (!digits)
        return false;
    }
    // The value must end at a blank too: `a 12b` is no pair.
    if (at < s.size() && !blank(s[at]))
      return false;
  }
  return false;
}

// s starts at its first non-blank byte.
bool pajekLook(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size() && s[at] == '%') {
    std::size_t nl = s.find('\n', at);
    if (nl == std::string_view::npos)
      return false;
    at = skipBlanks(s, nl + 1);
  }
  if (at >= s.size() || s[at] != '*')
    return false;
  std::size_t end = at + 1;
  while (end < s.size() && std::isalpha(static_cast<unsigned char>(s[end])))
    ++end;
  // The keyword has to be a whole word, so `*arcs-old` does not count.
  if (end < s.size() && !blank(s[end]))
    return false;
  // For `*Vertices 5` at 0, end is 9 and the word is the 8 letters from 1, compared in lower case.
  const std::string word = lowered(s.substr(at + 1, end - at - 1));
  for (const char *keyword :
       {"vertices", "network", "arcs", "edges", "arcslist", "edgeslist", "matrix"})
    if (word == keyword)
      return true;
  return false;
}

// The titles carry their own article where they need one, as they follow "not " in the name
// mismatch message.
const char *formatTitle(InputFormat format) {
  switch (format) {
  case InputFormat::Gml:
    return "GML";
  case InputFormat::Graphml:
    return "GraphML";
  case InputFormat::Pajek:
    return "Pajek";
  case InputFormat::Gexf:
    return "GEXF";
  case InputFormat::Dot:
    return "DOT";
  case InputFormat::MatrixMarket:
    return "Matrix Market";
  case InputFormat::Metis:
    return "METIS";
  case InputFormat::Json:
    return "networkx JSON";
  case InputFormat::AdjList:
    return "a networkx adjacency list";
  case InputFormat::MultilineAdjList:
    return "a networkx multiline adjacency list";
  case InputFormat::Lgl:
    return "LGL";
  case InputFormat::Ncol:
    return "NCOL";
  case InputFormat::EdgeList:
    break;
  }
  return "an edge list";
}

// What the content looks like, as a message says it.
std::string lookTitle(const ContentLook &look) {
  // For Archive and Unread the detail already is the wording to show.
  switch (look.kind) {
  case ContentKind::Gml:
    return "GML";
  case ContentKind::Graphml:
    return "GraphML";
  case ContentKind::Gexf:
    return "GEXF";
  case ContentKind::Pajek:
    return "Pajek";
  case ContentKind::Dot:
    return "DOT";
  case ContentKind::MatrixMarket:
    return "Matrix Market";
  case ContentKind::Metis:
    return "METIS";
  case ContentKind::Json:
    return "networkx JSON";
  case ContentKind::MultilineAdjList:
    return "a networkx multiline adjacency list";
  case ContentKind::Lgl:
    return "LGL";
  case ContentKind::OtherXml:
    return look.detail.empty() ? "XML" : "XML with the root element <" + look.detail + ">";
  case ContentKind::Archive:
  case ContentKind::Unread:
    return look.detail;
  case ContentKind::Unknown:
    break;
  }
  return "text";
}

// The format this program reads content of that kind in, if any.
std::optional<InputFormat> readableAs(ContentKind kind) {
  switch (kind) {
  case ContentKind::Gml:
    return InputFormat::Gml;
  case ContentKind::Graphml:
    return InputFormat::Graphml;
  case ContentKind::Gexf:
    return InputFormat::Gexf;
  case ContentKind::Pajek:
    return InputFormat::Pajek;
  case ContentKind::Dot:
    return InputFormat::Dot;
  case ContentKind::MatrixMarket:
    return InputFormat::MatrixMarket;
  case ContentKind::Metis:
    return InputFormat::Metis;
  case ContentKind::Json:
    return InputFormat::Json;
  case ContentKind::MultilineAdjList:
    return InputFormat::MultilineAdjList;
  case ContentKind::Lgl:
    return InputFormat::Lgl;
  case ContentKind::Unknown:
  case ContentKind::OtherXml:
  case ContentKind::Archive:
  case ContentKind::Unread:
    break;
  }
  return std::nullopt;
}

// These are the values handed to hint() for the input format setting, unlike the titles of
// formatTitle, which are for reading.
const char *optionValue(InputFormat format) {
  switch (format) {
  case InputFormat::Gml:
    return "gml";
  case InputFormat::Graphml:
    return "graphml";
  case InputFormat::Pajek:
    return "pajek";
  case InputFormat::Gexf:
    return "gexf";
  case InputFormat::Dot:
    return "dot";
  case InputFormat::MatrixMarket:
    return "matrixmarket";
  case InputFormat::Metis:
    return "metis";
  case InputFormat::Json:
    return "json";
  case InputFormat::AdjList:
    return "adjlist";
  case InputFormat::MultilineAdjList:
    return "multiline-adjlist";
  case InputFormat::Lgl:
    return "lgl";
  case InputFormat::Ncol:
    return "ncol";
  case InputFormat::EdgeList:
    break;
  }
  return "edgelist";
}

// What to do about content of that kind (readable, or other XML), after "; ".
std::string advice(const ContentLook &look) {
  if (std::optional<InputFormat> format = readableAs(look.kind))
    return "use " + hint(Setting::InputFormat, optionValue(*format));
  if (look.kind == ContentKind::Unread)
    return "this program does not read it; " + look.advice;
  return "the XML this program reads is GraphML (root element <graphml>) or GEXF (<gexf>)";
}

} // namespace

ContentLook lookOf(std::string_view head) {
  // Measured before anything is cut off. A full head of 65536 bytes would be 65533 after its
  // byte-order mark and pass for a whole content.
  const bool whole = head.size() < contentLookBytes;
  if (std::optional<std::string> archive = archiveOf(head))
    return ContentLook{ContentKind::Archive, *archive};
  if (startsWith(head, "\xEF\xBB\xBF"sv))
    head.remove_prefix(3);
  // A head of blanks alone becomes empty, and xmlLook, gmlLook and pajekLook all say no to that.
  head.remove_prefix(std::min(head.size(), skipBlanks(head, 0)));
  if (std::optional<ContentLook> xml = xmlLook(head)) {
    const std::size_t colon = xml->detail.rfind(':');
    if (xml->kind == ContentKind::OtherXml &&
        lowered(colon == std::string::npos ? xml->detail : xml->detail.substr(colon + 1)) ==
            "gxl") {
      // As Unread, GXL gets its own conversion advice. It also loses the exemption OtherXml has in
      // chooseInputFormat, so a GXL file named as GraphML is refused there and not by the reader.
      const UnreadFormat gxl = gxlFormat();
      return ContentLook{ContentKind::Unread, gxl.name, gxl.advice};
    }
    return *xml;
  }
  if (gmlLook(head))
    return ContentLook{ContentKind::Gml, ""};
  if (pajekLook(head))
    return ContentLook{ContentKind::Pajek, ""};
  if (std::optional<ContentKind> text = textLook(head, whole))
    return ContentLook{*text, ""};
  if (std::optional<UnreadFormat> unread = unreadLook(head, whole))
    return ContentLook{ContentKind::Unread, unread->name, unread->advice};
  return ContentLook{};
}

InputFormat chooseInputFormat(const std::string &named, const std::string &path,
                              std::string_view head, const std::string &file) {
  // Looked at even when a format is named, since an archive is refused in that case too.
  const ContentLook look = lookOf(head);
  if (look.kind == ContentKind::Archive)
    throw InputError(file, 0,
                     "looks like " + look.detail +
                         "; extract the graph file from it first (this program reads one graph "
                         "file, plain or compressed with gzip, bzip2, xz or zstd)");
  // A named format ends the matter: content that looks like something else is not held against it.
  if (!named.empty())
    return inputFormat(named, path);
  const std::optional<InputFormat> byName = inputFormatOfName(path);
  // Nothing was recognised, so there is nothing to contradict the name.
  if (look.kind == ContentKind::Unknown)
    return byName.value_or(InputFormat::EdgeList);
  const std::optional<InputFormat> byContent = readableAs(look.kind);
  if (!byName) {
    // Only OtherXml and Unread have no format here, and with no name to go by they are refused.
    if (byContent)
      return *byContent;
    throw InputError(file, 0, "looks like " + lookTitle(look) + "; " + advice(look));
  }
  // XML with another root is left to the GraphML or GEXF reader to refuse in
  // its own words.
  const bool xmlNamed = *byName == InputFormat::Graphml || *byName == InputFormat::Gexf;
  // byName is set by now, so an empty byContent never equals it.
  if (byContent == byName || (xmlNamed && look.kind == ContentKind::OtherXml))
    return *byName;
  // networkx names both its adjacency lists .adjlist: the content tells them.
  if (*byName == InputFormat::AdjList && byContent == InputFormat::MultilineAdjList)
    return *byContent;
  // A name saying GML over a `<graphml>` root reads "looks like GraphML, not GML as the file name
  // says; use ...".
  throw InputError(file, 0,
                   "looks like " + lookTitle(look) + ", not " + formatTitle(*byName) +
                       " as the file name says; " + advice(look));
}

} // namespace vmr::graphio
