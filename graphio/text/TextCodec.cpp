/*
 * Converts between raw text and the escaped forms of XML, GML, tsv and csv, appending to a string
 * the caller owns. nextCodePoint is the strict UTF-8 reader behind the GML and XML writers, which
 * differ on bad bytes: GML writes the byte's number as a reference, XML gives up. In the other
 * direction appendDecodedReferences finds references, referenceValue interprets them and
 * appendUtf8 encodes the result. The tsv and csv writers work byte by byte and accept text in any
 * encoding.
 */
#include "graphio/text/TextCodec.h"

#include <cstdio>

namespace vmr::graphio {

namespace {

// Zero is refused along with the surrogates, which leaves 0 free to mean "no character" in
// referenceValue.
bool validCodePoint(std::uint32_t c) {
  return c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// The character a reference body (between '&' and ';') stands for, or 0.
std::uint32_t referenceValue(std::string_view body) {
  if (body == "amp")
    return '&';
  if (body == "lt")
    return '<';
  if (body == "gt")
    return '>';
  if (body == "quot")
    return '"';
  if (body == "apos")
    return '\'';
  if (body.size() < 2 || body[0] != '#')
    return 0;
  bool hex = body[1] == 'x' || body[1] == 'X';
  std::size_t i = hex ? 2 : 1;
  // "#" or "#x" without digits is no reference.
  if (i == body.size())
    return 0;
  std::uint32_t value = 0;
  for (; i < body.size(); ++i) {
    char c = body[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return 0;
    value = value * (hex ? 16 : 10) + digit;
    // Checking after each digit also prevents overflow: value is at most 0x10FFFF before a step,
    // and sixteen times that plus 15 still fits 32 bits.
    if (value > 0x10FFFF)
      return 0;
  }
  return validCodePoint(value) ? value : 0;
}

void appendReference(std::string &out, std::uint32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "&#%u;", static_cast<unsigned>(codePoint));
  out += text;
}

} // namespace

// The lead byte carries the length and top bits, each later byte six more: U+00E9 gives 0xC3 0xA9.
// c is not checked here, so callers must pass a valid code point.
void appendUtf8(std::string &out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void appendDecodedReferences(std::string &out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      return;
    }
    out.append(text.substr(i, amp - i));
    // The longest reference, "&#x10FFFF;", has ten characters.
    std::size_t semi = text.find(';', amp + 1);
    std::uint32_t value = 0;
    if (semi != std::string_view::npos && semi - amp <= 10)
      value = referenceValue(text.substr(amp + 1, semi - amp - 1));
    // An '&' that starts no known reference stays as text, and the search resumes right after it,
    // so "&&lt;" gives "&<". Decoded output is not scanned again: "&amp;lt;" gives "&lt;".
    if (value == 0) {
      out.push_back('&');
      i = amp + 1;
    } else {
      appendUtf8(out, value);
      i = semi + 1;
    }
  }
}

// Needs at < text.size(). On failure at and codePoint keep their values, which lets a caller deal
// with the bad byte itself.
bool nextCodePoint(std::string_view text, std::size_t &at, std::uint32_t &codePoint) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(at);
  std::size_t length;
  std::uint32_t c;
  if (b0 < 0x80) {
    codePoint = b0;
    ++at;
    return true;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
  } else {
    return false;
  }
  if (at + length > text.size())
    return false;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char b = byte(at + k);
    if ((b & 0xC0) != 0x80)
      return false;
    c = (c << 6) | (b & 0x3F);
  }
  // Indexed by sequence length, this rejects overlong forms: 0xE0 0x80 0x80 decodes to 0, below
  // the 0x800 that three bytes must reach.
  static const std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return false;
  codePoint = c;
  at += length;
  return true;
}

void appendGmlString(std::string &out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '&') {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // The quote and the ampersand by the names igraph decodes too (it
    // decodes no numeric reference).
    if (b == '"' || b == '&') {
      out += b == '"' ? "&quot;" : "&amp;";
      ++i;
      continue;
    }
    std::uint32_t c;
    // A byte that is not part of valid UTF-8 is consumed alone and written by its own value, 0xFF
    // as "&#255;". Control characters and 0x7F decode normally and become references too.
    if (!nextCodePoint(text, i, c)) {
      c = b;
      ++i;
    }
    appendReference(out, c);
  }
}

// On false, out already holds the text before the refused character, so the caller must discard or
// cut it back.
bool appendXmlText(std::string &out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    switch (b) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    // Written raw in an attribute, tab, LF and CR would be normalized to spaces by an XML parser;
    // as references they survive.
    case '\t':
      out += "&#9;";
      break;
    case '\n':
      out += "&#10;";
      break;
    case '\r':
      out += "&#13;";
      break;
    default:
      if (b < 0x20)
        return false;
      if (b >= 0x80) {
        std::size_t start = i;
        std::uint32_t c;
        if (!nextCodePoint(text, i, c) || c == 0xFFFE || c == 0xFFFF)
          return false;
        out.append(text.substr(start, i - start));
        // nextCodePoint has already moved i past the character, so the increment below must be
        // skipped.
        continue;
      }
      out.push_back(static_cast<char>(b));
    }
    ++i;
  }
  return true;
}

// The backslash is escaped as well, otherwise a name holding a backslash and a 't' would look the
// same as one holding a tab.
void appendTsvField(std::string &out, std::string_view text) {
  for (char c : text) {
    switch (c) {
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\\':
      out += "\\\\";
      break;
    default:
      out.push_back(c);
    }
  }
}

// Blanks at either end also force quotes, because some readers trim unquoted fields. Inside quotes
// a quote is doubled: a"b becomes "a""b". Empty text stays unquoted.
void appendCsvField(std::string &out, std::string_view text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                  text.front() == '\t' || text.back() == '\t'));
  if (!quote) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"')
      out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

} // namespace vmr::graphio
