// Text conversions: character references and the escaping of GML and XML
// output.
#include "graphio/text/TextCodec.h"

#include <gtest/gtest.h>

using namespace vmr::graphio;

TEST(TextCodec, ReferencesDecodeToUtf8AndUnknownOnesStay) {
  std::string out;
  // The references that stay stand for no character that can be written: NUL, the surrogate D800,
  // and 1114112, which is 0x110000, one past the last code point.
  appendDecodedReferences(out,
                          "&lt;&gt;&amp;&quot;&apos; &#65;&#x42;&#X43; &#0; &#xD800; &#1114112; "
                          "&nope; & &#;");
  EXPECT_EQ(out, "<>&\"' ABC &#0; &#xD800; &#1114112; &nope; & &#;");
  out.clear();
  appendDecodedReferences(out, "&#x10FFFF;&#233;");
  EXPECT_EQ(out, "\xF4\x8F\xBF\xBF\xC3\xA9");
}

TEST(TextCodec, GmlStringsAreAsciiAndReadBackToTheSameText) {
  std::string text = "say \"hi\" & caf\xC3\xA9 \xF0\x9F\x98\x80\t.";
  std::string gml;
  appendGmlString(gml, text);
  EXPECT_EQ(gml, "say &quot;hi&quot; &amp; caf&#233; &#128512;&#9;.");
  std::string back;
  appendDecodedReferences(back, gml);
  EXPECT_EQ(back, text);
  // Bytes that are not UTF-8 are kept as their Latin-1 characters.
  gml.clear();
  // This direction loses the original byte: 0xE9 becomes &#233;, which decodes to the two bytes C3
  // A9.
  appendGmlString(gml, "\xE9t\xE9");
  EXPECT_EQ(gml, "&#233;t&#233;");
}

TEST(TextCodec, XmlTextRefusesWhatXmlCannotCarry) {
  std::string out;
  EXPECT_TRUE(appendXmlText(out, "a<b>&\"c\"\t\xC3\xA9"));
  EXPECT_EQ(out, "a&lt;b&gt;&amp;&quot;c&quot;&#9;\xC3\xA9");
  // In order: a control character, a stray byte, an overlong form, an encoded surrogate, the
  // noncharacter U+FFFE and a sequence cut short.
  for (std::string bad :
       {"\x01", "\x7F\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xE2\x82"}) {
    std::string ignored;
    EXPECT_FALSE(appendXmlText(ignored, bad)) << bad;
  }
}

TEST(TextCodec, SeparatedFields) {
  std::string tsv, csv;
  appendTsvField(tsv, "a\tb\\c\r\n");
  EXPECT_EQ(tsv, "a\\tb\\\\c\\r\\n"); // a backslash is doubled
  appendCsvField(csv, "plain");
  // Appended right after the first field: separators are left to the caller.
  appendCsvField(csv, "x,\"y\"");
  EXPECT_EQ(csv, "plain\"x,\"\"y\"\"\"");
}
