// A drawing written in a picture format: SVG, PNG or PDF of the drawing
// alone, or the HTML report page around it (Report.h), whose text the caller
// gives. The one place both faces write pictures through.
#ifndef VEMORA_ANALYSIS_PICTURE_H
#define VEMORA_ANALYSIS_PICTURE_H

#include "analysis/drawing/Drawing.h"
#include "analysis/drawing/PictureFormat.h"
#include "analysis/drawing/Report.h"
#include "analysis/partition/Communities.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/output/Sink.h"

namespace vmr::analysis {

// report is used for PictureFormat::Html only. Throws OutputError when cairo
// fails.
void writePicture(graphio::Sink &out, PictureFormat format, const Drawing &drawing,
                  const graphio::LoadedGraph &graph, const Communities &communities,
                  const ReportText &report);

} // namespace vmr::analysis

#endif
