// The HTML report: one self-contained page (no network, no file beside it)
// on a graph and its communities, in this order: the title and the command
// that made it; the drawing (inline SVG, DrawingSvg.h) beside the summary
// rows; the community-size distribution (SizePlot.h); a table of the
// largest communities (at most reportedCommunities of them) with their
// colour, label, size, internal and external edges (CommunityGraph.h).
//
// A small script at the end marks the page as loaded (the <html> element's
// data-report attribute becomes "ready" once it finds the drawing), so that
// a headless browser can tell a page that loaded from one that failed.
#ifndef VEMORA_ANALYSIS_REPORT_H
#define VEMORA_ANALYSIS_REPORT_H

#include "analysis/drawing/Drawing.h"
#include "analysis/partition/Communities.h"
#include "analysis/partition/CommunityGraph.h"

#include <string>
#include <utility>
#include <vector>

namespace vmr::analysis {

constexpr unsigned int reportedCommunities = 20;

struct ReportText {
  std::string title;   // what the page is about, e.g. the input file
  std::string command; // the command line that made it
  std::vector<std::pair<std::string, std::string>> summary; // label, value
};

std::string reportHtml(const ReportText &text, const Drawing &drawing,
                       const Communities &communities, const CommunityGraph &graph);

} // namespace vmr::analysis

#endif
