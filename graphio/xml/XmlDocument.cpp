/*
 * Parses the whole buffer into a pugixml tree, then answers questions about it for the readers.
 * Errors carry line numbers, which are worked out from pugixml's byte offsets against the original
 * content, and only when one is asked for. The depth check is a separate step that the constructor
 * does not run.
 */
#include "graphio/xml/XmlDocument.h"

#include "graphio/Errors.h"
#include "graphio/graph/LoadedGraph.h"

#include <algorithm>

namespace vmr::graphio {

std::string_view localName(const pugi::xml_node &n) {
  std::string_view name = n.name();
  std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// content and file are kept as a view and a reference, so both must outlive this object: later
// error messages read them.
XmlDocument::XmlDocument(std::string_view content, const std::string &file)
    : content(content), file(file) {
  // No parse_doctype: a DTD is stepped over, never processed.
  pugi::xml_parse_result parsed =
      doc.load_buffer(content.data(), content.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed)
    throw InputError(file,
                     parsed.status == pugi::status_no_document_element ? 0 : lineAt(parsed.offset),
                     std::string("not well-formed XML: ") + parsed.description());
  if (!doc.document_element())
    throw InputError(file, 0, "no XML element in the file");
}

std::size_t XmlDocument::lineAt(std::ptrdiff_t offset) const {
  if (offset < 0)
    return 0;
  // The index is built once, even for a file without any newline, which is why a flag is kept.
  // This const method changes members, so concurrent first calls would race.
  if (!indexed) {
    for (std::size_t at = content.find('\n'); at != std::string_view::npos;
         at = content.find('\n', at + 1))
      lineEnds.push_back(at);
    indexed = true;
  }
  std::size_t end = std::min(static_cast<std::size_t>(offset), content.size());
  return 1 + static_cast<std::size_t>(std::lower_bound(lineEnds.begin(), lineEnds.end(), end) -
                                      lineEnds.begin());
}

void XmlDocument::fail(const pugi::xml_node &n, const std::string &reason) const {
  throw InputError(file, lineOf(n), reason);
}

void XmlDocument::checkDepth(const pugi::xml_node &root) const {
  // Walks the tree without recursion: down to the first child, else to the
  // next sibling of the nearest ancestor that has one.
  unsigned int depth = 1;
  pugi::xml_node n = root;
  for (;;) {
    pugi::xml_node child = n.first_child();
    if (child) {
      n = child;
      if (++depth > limits::maxXmlDepth)
        fail(n, "elements nested more than " + std::to_string(limits::maxXmlDepth) + " deep");
      continue;
    }
    // Climbs until a sibling is found, undoing one depth step per level. Stopping at root keeps
    // the walk out of root's own siblings.
    while (n != root && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == root)
      return;
    n = n.next_sibling();
  }
}

void XmlDocument::textOf(const pugi::xml_node &n, std::string &out) {
  out.clear();
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      out += c.value();
}

} // namespace vmr::graphio
