// Text conversions shared by the readers and writers: character references
// (&amp; &#233; &#xE9;) as GML uses them, UTF-8 checks, and the escaping each
// output format needs.
#ifndef VEMORA_GRAPHIO_TEXTCODEC_H
#define VEMORA_GRAPHIO_TEXTCODEC_H

#include <cstdint>
#include <string>
#include <string_view>

namespace vmr::graphio {

// Appends text to out with the references &amp; &lt; &gt; &quot; &apos;
// &#N; and &#xH; replaced by their characters (UTF-8); anything else,
// including an unknown or invalid reference, is kept as it stands.
void appendDecodedReferences(std::string &out, std::string_view text);

// Appends the UTF-8 form of a code point (at most 0x10FFFF, no surrogate).
void appendUtf8(std::string &out, std::uint32_t codePoint);

// Decodes the UTF-8 sequence at text[at], advancing at; false (at untouched)
// when it is malformed, overlong, a surrogate or beyond 0x10FFFF.
bool nextCodePoint(std::string_view text, std::size_t &at, std::uint32_t &codePoint);

// The body of a GML string (without its quotes), ASCII only as networkx
// requires: '"' and '&' become &quot; and &amp; (which igraph and networkx
// both decode), every character outside printable ASCII a numeric
// reference (networkx decodes it, igraph keeps it as it stands: it reads
// only UTF-8, which networkx refuses); bytes that are not UTF-8 are written
// as the references of their Latin-1 reading so that nothing is lost.
void appendGmlString(std::string &out, std::string_view text);

// XML character data or attribute value with &, <, >, " escaped. Returns
// false, leaving out partly written, when text is not UTF-8 or holds a
// character XML 1.0 cannot carry (controls other than tab, LF, CR).
bool appendXmlText(std::string &out, std::string_view text);

// A TSV field: tab, LF, CR and the backslash written as \t, \n, \r and \\,
// everything else as it stands, so that every name can be told from every
// other and read back exactly (analysis/partition/CommunityTable.h).
void appendTsvField(std::string &out, std::string_view text);

// A CSV field (RFC 4180): quoted, with quotes doubled, when it holds a comma,
// a quote, a CR or an LF, or starts or ends with a blank.
void appendCsvField(std::string &out, std::string_view text);

} // namespace vmr::graphio

#endif
