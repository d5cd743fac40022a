/*
 * Hands a drawing to the writer of the chosen format, with the caller's sink as the destination in
 * each case.
 */
#include "analysis/drawing/Picture.h"

#include "analysis/drawing/DrawingCairo.h"
#include "analysis/drawing/DrawingSvg.h"
#include "analysis/partition/CommunityGraph.h"

namespace vmr::analysis {

void writePicture(graphio::Sink &out, PictureFormat format, const Drawing &drawing,
                  const graphio::LoadedGraph &graph, const Communities &communities,
                  const ReportText &report) {
  switch (format) {
  case PictureFormat::Svg:
    writeDrawingSvg(out, drawing);
    break;
  case PictureFormat::Png:
    writeDrawingPng(out, drawing);
    break;
  case PictureFormat::Pdf:
    writeDrawingPdf(out, drawing);
    break;
  // Only the page needs the community graph, so it is built in this case alone; the page is a
  // complete string before the sink gets it.
  case PictureFormat::Html:
    out.append(reportHtml(report, drawing, communities, communityGraph(graph, communities)));
    break;
  }
}

} // namespace vmr::analysis
