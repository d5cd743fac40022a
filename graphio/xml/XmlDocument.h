// XmlDocument: an XML graph file (GraphML, GEXF) parsed with pugixml the safe
// way, and what its readers share: element names without their namespace
// prefix, lines of elements for messages, the nesting bound, and text
// content.
//
// DTDs are skipped, never processed, and entities other than the five XML
// ones and character references are left as they stand, so no input expands
// beyond its own size. Elements nest at most limits::maxXmlDepth deep.
#ifndef VEMORA_GRAPHIO_XMLDOCUMENT_H
#define VEMORA_GRAPHIO_XMLDOCUMENT_H

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vmr::graphio {

// The local part of an element name: "y:ShapeNode" gives "ShapeNode".
std::string_view localName(const pugi::xml_node &n);

class XmlDocument {
public:
  // Parses content; throws InputError when it is not well-formed XML or has
  // no element.
  XmlDocument(std::string_view content, const std::string &file);

  pugi::xml_node root() const { return doc.document_element(); }
  // The 1-based line of a byte offset (0 for a negative one); the first call
  // indexes the line ends, each call after costs a binary search.
  std::size_t lineAt(std::ptrdiff_t offset) const;
  std::size_t lineOf(const pugi::xml_node &n) const { return lineAt(n.offset_debug()); }
  [[noreturn]] void fail(const pugi::xml_node &n, const std::string &reason) const;
  // Throws InputError at the first element nested deeper than the bound.
  void checkDepth(const pugi::xml_node &root) const;
  // The character data directly inside n (text and CDATA), into out.
  static void textOf(const pugi::xml_node &n, std::string &out);

private:
  std::string_view content;
  const std::string &file;
  pugi::xml_document doc;
  mutable std::vector<std::size_t> lineEnds; // offsets of the '\n's, once asked for
  mutable bool indexed = false;
};

} // namespace vmr::graphio

#endif
