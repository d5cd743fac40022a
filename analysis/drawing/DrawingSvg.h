// A Drawing as SVG: a white background, the lines (grey, half transparent),
// the discs (fill "#rrggbb", a thin white rim, a <title> each for hovering)
// and the note. drawingSvg gives the <svg> element alone, for embedding in
// a page; writeDrawingSvg a standalone file with its XML declaration.
// Coordinates have two decimals, so the same drawing gives the same bytes.
#ifndef VEMORA_ANALYSIS_DRAWINGSVG_H
#define VEMORA_ANALYSIS_DRAWINGSVG_H

#include "analysis/drawing/Drawing.h"
#include "graphio/output/Sink.h"

#include <string>

namespace vmr::analysis {

std::string drawingSvg(const Drawing &drawing);
void writeDrawingSvg(graphio::Sink &out, const Drawing &drawing);

} // namespace vmr::analysis

#endif
