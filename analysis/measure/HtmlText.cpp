/*
 * Reduces HTML to plain text lines in two passes. The first drops the tags and decodes references
 * into flat, where a line end can come only from a tag, since line breaks in the source become
 * blanks. The second relies on that to tidy the blanks and drop empty lines.
 */
#include "analysis/measure/HtmlText.h"

#include "graphio/text/TextCodec.h"

#include <cctype>

namespace vmr::analysis {

namespace {

// The tag's name in lower case, without '/' or attributes.
std::string tagName(std::string_view tag) {
  std::size_t i = 0;
  // Skipping the slash makes "</p>" and "<p>" both give "p"; the name then ends at the first
  // character that is no letter or digit, so "br/" gives "br".
  while (i < tag.size() && (tag[i] == '/' || std::isspace(static_cast<unsigned char>(tag[i]))))
    ++i;
  std::string name;
  while (i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i])))
    name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i++]))));
  return name;
}

bool endsParagraph(const std::string &name) {
  // Opening and closing tags both end a line; the empty lines this makes are dropped later. The
  // digit test takes h1 to h6 but not "hr".
  return name == "p" || name == "div" || name == "li" || name == "ul" || name == "ol" ||
         name == "table" || name == "tr" ||
         (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
}

} // namespace

std::string htmlToText(std::string_view html) {
  // First the line structure, with tags turned into line ends.
  std::string flat;
  std::size_t i = 0;
  while (i < html.size()) {
    char c = html[i];
    if (c == '<') {
      std::size_t close = html.find('>', i);
      // A '<' that is never closed ends the reading; the text from there on is left out.
      if (close == std::string_view::npos)
        break;
      std::string name = tagName(html.substr(i + 1, close - i - 1));
      // Other tags vanish without leaving a blank: "a<b>b</b>" becomes "ab".
      if (name == "br" || endsParagraph(name))
        flat.push_back('\n');
      i = close + 1;
      continue;
    }
    std::size_t next = html.find('<', i);
    std::string_view chunk = html.substr(i, next == std::string_view::npos ? next : next - i);
    std::string decoded;
    // &nbsp; is the one HTML name worth knowing beyond XML's five.
    std::size_t at = 0;
    // The pieces between the names are decoded one by one, and each name, 6 characters long,
    // becomes an ordinary blank that the second pass may merge or trim.
    for (std::size_t nb; (nb = chunk.find("&nbsp;", at)) != std::string_view::npos; at = nb + 6) {
      graphio::appendDecodedReferences(decoded, chunk.substr(at, nb - at));
      decoded.push_back(' ');
    }
    graphio::appendDecodedReferences(decoded, chunk.substr(at));
    for (char d : decoded)
      flat.push_back(d == '\n' || d == '\r' || d == '\t' ? ' ' : d);
    i = next == std::string_view::npos ? html.size() : next;
  }

  // Then white space: one blank inside a line, lines trimmed, no empty lines.
  std::string out;
  std::string line;
  // The separator goes in before every line but the first, so the result has no line end at its
  // close.
  auto endLine = [&] {
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    if (!line.empty()) {
      if (!out.empty())
        out.push_back('\n');
      out += line;
    }
    line.clear();
  };
  for (char c : flat) {
    if (c == '\n') {
      endLine();
    } else if (c == ' ') {
      if (!line.empty() && line.back() != ' ')
        line.push_back(' ');
    } else {
      line.push_back(c);
    }
  }
  // Text after the last line-ending tag is still in line and would be lost without this call.
  endLine();
  return out;
}

} // namespace vmr::analysis
