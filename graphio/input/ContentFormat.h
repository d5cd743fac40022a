// ContentFormat: what the first bytes of an input's content look like, and
// the format it is read in when the command line does not say: the one its
// name says (Formats.h) unless the content plainly is another, else the one
// the content shows, else an edge list.
//
// "Plainly" is deliberately narrow, so that no edge list is ever refused for
// its names: XML is a document that opens with a declaration, a comment or a
// DOCTYPE, or whose root element is <graphml> or <gexf> (GraphML, GEXF); GML is a top-level
// `graph [` after nothing but `key value` pairs and # comments (networkx and
// igraph write it so); Pajek is a first line `*Vertices`, `*Network`,
// `*Arcs`, `*Edges`, `*Arcslist`, `*Edgeslist` or `*Matrix` after % comments;
// DOT, Matrix Market and METIS as TextLooks.h says. Formats this program
// does not read but recognises (UnreadFormats.h) are refused by their name
// with the tool that converts them, unless --input-format names a format.
// Archives (zip, tar, 7z) and compressions this program does not decode (lz4,
// Unix compress) are refused whatever the format asked for.
#ifndef VEMORA_GRAPHIO_CONTENTFORMAT_H
#define VEMORA_GRAPHIO_CONTENTFORMAT_H

#include "graphio/Formats.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vmr::graphio {

enum class ContentKind {
  Unknown,
  Gml,
  Graphml,
  Gexf,
  OtherXml,
  Pajek,
  Archive,
  Dot,
  MatrixMarket,
  Metis,
  Json,
  MultilineAdjList,
  Lgl,
  Unread // a format this program does not read (UnreadFormats.h)
};

struct ContentLook {
  ContentKind kind = ContentKind::Unknown;
  // OtherXml: the root element's name, when it was seen. Archive: what it is
  // ("a zip archive"). Unread: the format's name.
  std::string detail;
  // Unread: how to convert it.
  std::string advice = {};
};

// How much of the content lookOf needs to see.
constexpr std::size_t contentLookBytes = std::size_t(64) << 10;

// What head, the first bytes of a content, plainly is (head shorter than
// contentLookBytes is the whole content).
ContentLook lookOf(std::string_view head);

// The format to read an input in: named (a --input-format value, "" for
// none) as it is; else from path and the content's first bytes head, as
// above. Throws InputError naming file when head is an archive, when the
// content plainly is another format than the name says (naming what it looks
// like and the --input-format to use), or when it is XML this program does
// not read.
InputFormat chooseInputFormat(const std::string &named, const std::string &path,
                              std::string_view head, const std::string &file);

} // namespace vmr::graphio

#endif
