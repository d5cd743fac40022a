/*
 * Builds the page as one string, section by section from top to bottom. Text from the caller and
 * community labels pass through html(), while the SVG, the colours and the numbers go in as they
 * are. The table joins its sources by community number, so communities and graph must describe the
 * same partition.
 */
#include "analysis/drawing/Report.h"

#include "analysis/drawing/DrawingSvg.h"
#include "analysis/drawing/Palette.h"
#include "analysis/drawing/SizePlot.h"
#include "graphio/Errors.h"
#include "graphio/text/TextCodec.h"

#include <algorithm>

namespace vmr::analysis {

namespace {

// Text for the page: shown as printable (graphio::printable) and escaped.
std::string html(const std::string &text) {
  std::string out;
  // When appendXmlText reports failure, "?" replaces the whole text, including whatever was
  // already appended.
  if (!graphio::appendXmlText(out, graphio::printable(text)))
    out = "?";
  return out;
}

// Goes into the page's style element unescaped. The class names top, n and swatch must match those
// that reportHtml writes.
const char *style = R"(
body { font-family: sans-serif; color: #222; margin: 16px 24px; }
h1 { font-size: 20px; margin: 0 0 4px 0; }
h2 { font-size: 16px; margin: 18px 0 6px 0; }
code { background: #f3f3f3; padding: 2px 4px; }
.top { display: flex; flex-wrap: wrap; gap: 24px; align-items: flex-start; }
figure { margin: 0; }
figure svg { max-width: 100%; height: auto; border: 1px solid #ddd; }
figcaption { font-size: 12px; color: #555; max-width: 800px; }
table { border-collapse: collapse; font-size: 13px; }
td, th { padding: 3px 10px; border-bottom: 1px solid #e4e4e4; text-align: left; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
.swatch { display: inline-block; width: 12px; height: 12px; border-radius: 6px; }
)";

} // namespace

std::string reportHtml(const ReportText &text, const Drawing &drawing,
                       const Communities &communities, const CommunityGraph &graph) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<title>Communities of " +
                    html(text.title) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
  out += "<h1>Communities of " + html(text.title) + "</h1>\n";
  out += "<p>Made by <code>" + html(text.command) + "</code></p>\n";

  // The id "drawing" is what the closing script looks up. The "top" block opened here is closed
  // only after the summary, which puts the two side by side.
  out += "<div class=\"top\">\n<figure id=\"drawing\">\n" + drawingSvg(drawing);
  out += "<figcaption>" +
         html(drawing.communityGraph
                  ? "One disc per community, its area by the community's size; lines as wide "
                    "as the edges between communities."
                  : "One disc per node, coloured by community (the largest communities in "
                    "colour, the rest grey), sized by degree.") +
         "</figcaption>\n</figure>\n";
  out += "<section id=\"summary\">\n<h2>Summary</h2>\n<table>\n";
  for (const auto &[label, value] : text.summary)
    out += "<tr><th>" + html(label) + "</th><td>" + html(value) + "</td></tr>\n";
  out += "</table>\n</section>\n</div>\n";

  out += "<section id=\"sizes\">\n<h2>Community sizes</h2>\n" + sizePlotSvg(graph.sizes) +
         "</section>\n";

  std::vector<unsigned int> order = communitiesBySize(graph.sizes);
  std::vector<std::string> colours = communityColours(graph);
  // With 35 communities 20 are listed and the heading adds "(20 of 35)"; with 12 all are listed
  // and the heading has no count.
  std::size_t listed = std::min<std::size_t>(order.size(), reportedCommunities);
  out += "<section id=\"largest\">\n<h2>Largest communities";
  if (listed < order.size())
    out += " (" + std::to_string(listed) + " of " + std::to_string(order.size()) + ")";
  out += "</h2>\n<table>\n<tr><th></th><th>community</th><th class=\"n\">nodes</th>"
         "<th class=\"n\">internal edges</th><th class=\"n\">external edges</th></tr>\n";
  for (std::size_t k = 0; k < listed; ++k) {
    // k is the rank and c the community number, which indexes the colours, labels and counts
    // alike. The palette has 20 colours and at most 20 rows are listed, so each row has a swatch
    // of its own; raising reportedCommunities above the palette size would let colours repeat.
    unsigned int c = order[k];
    out += "<tr><td><span class=\"swatch\" style=\"background:" + colours[c] +
           "\"></span></td><td>" + html(communities.labels[c]) + "</td><td class=\"n\">" +
           std::to_string(graph.sizes[c]) + "</td><td class=\"n\">" +
           std::to_string(graph.internalEdges[c]) + "</td><td class=\"n\">" +
           std::to_string(graph.externalEdges[c]) + "</td></tr>\n";
  }
  out += "</table>\n</section>\n";
  // The script stands last so that the drawing is already parsed when it runs. The svg element
  // alone is enough for "ready", so a drawing without circles counts too; the size plot lies
  // outside #drawing and does not.
  out += "<script>\ndocument.documentElement.setAttribute('data-report',\n"
         "  document.querySelector('#drawing svg circle, #drawing svg') ? 'ready' : 'empty');\n"
         "</script>\n</body>\n</html>\n";
  return out;
}

} // namespace vmr::analysis
