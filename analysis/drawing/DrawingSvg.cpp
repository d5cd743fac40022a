/*
 * Writes a Drawing as SVG text, built up in one string by small helpers that append to it.
 * Elements are emitted in painting order, since SVG draws later ones on top: background, lines,
 * discs, names, legend, note. Attributes shared by many elements are put on a surrounding group to
 * keep the output short.
 */
#include "analysis/drawing/DrawingSvg.h"

#include "graphio/text/TextCodec.h"

#include <cstdio>

namespace vmr::analysis {

namespace {

// Appends v with at most two decimals, independent of what out already holds except for the sign
// check at the end.
void number(std::string &out, double v) {
  char text[32];
  int length = std::snprintf(text, sizeof text, "%.2f", v);
  // Trailing zeros say nothing: "12.50" -> "12.5", "3.00" -> "3".
  while (length > 0 && text[length - 1] == '0')
    --length;
  // The point stops the loop above, so zeros before it survive: "100.00" becomes "100." and then
  // "100".
  if (length > 0 && text[length - 1] == '.')
    --length;
  out.append(text, static_cast<std::size_t>(length));
  // A tiny negative value such as -0.001 prints as "-0.00" and is trimmed to "-0"; dropping the
  // sign makes it the same text as zero.
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, "-0") == 0)
    out.erase(out.size() - 2, 1);
}

// The name goes out as it is, with a leading space, so calls can follow one another inside an open
// tag.
void attribute(std::string &out, const char *name, double v) {
  out += ' ';
  out += name;
  out += "=\"";
  number(out, v);
  out += '"';
}

// Titles and notes are built from printable text (graphio::printable), so
// XML can always carry them; escaping is all that is left.
void text(std::string &out, const std::string &t) {
  if (!graphio::appendXmlText(out, t))
    out += "?";
}

} // namespace

std::string drawingSvg(const Drawing &d) {
  std::string out;
  // A rough guess at the final length, to save reallocations; a longer text still fits, as the
  // string grows.
  out.reserve(64 * (d.discs.size() + d.strokes.size()) + 512);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  attribute(out, "width", d.width);
  attribute(out, "height", d.height);
  // The view box equals the size in pixels, so the Drawing's coordinates can be used unchanged.
  out += " viewBox=\"0 0 ";
  number(out, d.width);
  out += ' ';
  number(out, d.height);
  out += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

  // When all lines have one width, as in a node drawing, it is written once on the group;
  // otherwise each line carries its own. Without lines this stays true, hence the test for empty
  // before front is used.
  bool sameWidth = true;
  for (const Stroke &s : d.strokes)
    sameWidth = sameWidth && s.width == d.strokes.front().width;
  out += "<g stroke=\"#8c8c8c\" stroke-opacity=\"0.55\" stroke-linecap=\"round\"";
  if (sameWidth && !d.strokes.empty())
    attribute(out, "stroke-width", d.strokes.front().width);
  out += ">\n";
  for (const Stroke &s : d.strokes) {
    out += "<line";
    attribute(out, "x1", s.x1);
    attribute(out, "y1", s.y1);
    attribute(out, "x2", s.x2);
    attribute(out, "y2", s.y2);
    if (!sameWidth)
      attribute(out, "stroke-width", s.width);
    out += "/>\n";
  }
  out += "</g>\n<g stroke=\"#ffffff\" stroke-width=\"0.5\">\n";
  for (const Disc &c : d.discs) {
    out += "<circle";
    attribute(out, "cx", c.x);
    attribute(out, "cy", c.y);
    attribute(out, "r", c.r);
    // The fill is not escaped, so it must be a plain colour such as "#rrggbb"; the title goes
    // through text.
    out += " fill=\"" + c.fill + "\"><title>";
    text(out, c.title);
    out += "</title></circle>\n";
  }
  out += "</g>\n";
  if (!d.labels.empty()) {
    out += "<g font-family=\"sans-serif\"";
    attribute(out, "font-size", Drawing::labelSize);
    out += " fill=\"#222222\">\n";
    for (const NodeLabel &l : d.labels) {
      out += "<text";
      attribute(out, "x", l.x);
      attribute(out, "y", l.y);
      out += ">";
      text(out, l.text);
      out += "</text>\n";
    }
    out += "</g>\n";
  }
  if (!d.legend.empty()) {
    out += "<g class=\"legend\" font-family=\"sans-serif\"";
    attribute(out, "font-size", Drawing::legendSize);
    out += " fill=\"#444444\">\n";
    for (const LegendEntry &e : d.legend) {
      out += "<rect";
      // e.x and e.y are the swatch's centre, while a rect is placed by its top left corner: a
      // centre of 17 starts at 12 and is 10 wide.
      attribute(out, "x", e.x - Drawing::legendSwatch);
      attribute(out, "y", e.y - Drawing::legendSwatch);
      attribute(out, "width", 2 * Drawing::legendSwatch);
      attribute(out, "height", 2 * Drawing::legendSwatch);
      out += " fill=\"" + e.fill + "\"/><text";
      attribute(out, "x", e.x + Drawing::legendSwatch + 5);
      attribute(out, "y", e.y + Drawing::legendSize / 3);
      out += ">";
      text(out, e.text);
      out += "</text>\n";
    }
    out += "</g>\n";
  }
  // An empty note has no lines, so nothing is written for it.
  for (std::size_t k = 0; k < d.noteLines.size(); ++k) {
    out += "<text x=\"12\"";
    attribute(out, "y", d.noteY + Drawing::noteLineHeight * double(k));
    out += " font-family=\"sans-serif\" font-size=\"12\" fill=\"#444444\">";
    text(out, d.noteLines[k]);
    out += "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

// The declaration has to be the very first thing in an XML file, and so is kept out of drawingSvg,
// whose result may land in the middle of a page.
void writeDrawingSvg(graphio::Sink &out, const Drawing &drawing) {
  out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.append(drawingSvg(drawing));
}

} // namespace vmr::analysis
