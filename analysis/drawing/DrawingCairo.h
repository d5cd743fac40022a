// A Drawing as PNG (one pixel per unit, white background) or PDF (one point
// per unit), painted with cairo: the same lines, discs and note as the SVG.
// Throws OutputError when cairo fails.
#ifndef VEMORA_ANALYSIS_DRAWINGCAIRO_H
#define VEMORA_ANALYSIS_DRAWINGCAIRO_H

#include "analysis/drawing/Drawing.h"
#include "graphio/output/Sink.h"

namespace vmr::analysis {

void writeDrawingPng(graphio::Sink &out, const Drawing &drawing);
void writeDrawingPdf(graphio::Sink &out, const Drawing &drawing);

} // namespace vmr::analysis

#endif
