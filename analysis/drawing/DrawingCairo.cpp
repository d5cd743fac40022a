/*
 * Paints a Drawing with cairo and hands the finished PNG or PDF to a sink. Both writers share
 * paint and differ in the surface under it; gather collects the encoded bytes in a string. Cairo
 * reports failure through status values, which check turns into exceptions, so the sink receives
 * nothing unless every step succeeded.
 */
#include "analysis/drawing/DrawingCairo.h"

#include "graphio/Errors.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>

namespace vmr::analysis {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t *)>;
using Context = std::unique_ptr<cairo_t, void (*)(cairo_t *)>;

// Cairo hands the bytes to a C callback, which must not throw: they are
// gathered here and given to the sink afterwards.
cairo_status_t gather(void *closure, const unsigned char *data, unsigned int length) {
  try {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    // Cairo keeps this status, and the check after the write throws it as an OutputError.
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw graphio::OutputError(std::string("cairo: ") + cairo_status_to_string(status));
}

// Expects "#rrggbb": "#8c8c8c" gives 140 / 255, about 0.55, in each channel.
void setColour(cairo_t *cr, const std::string &hex, double alpha = 1) {
  unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
  cairo_set_source_rgba(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
                        (v & 0xFF) / 255.0, alpha);
}

// Later shapes cover earlier ones, so the order is background, lines, discs, then text. Nothing is
// checked here: a cairo context remembers its first error, and the callers ask for it afterwards.
void paint(cairo_t *cr, const Drawing &d) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, "#8c8c8c", 0.55);
  for (const Stroke &s : d.strokes) {
    cairo_set_line_width(cr, s.width);
    cairo_move_to(cr, s.x1, s.y1);
    cairo_line_to(cr, s.x2, s.y2);
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, 0.5);
  for (const Disc &c : d.discs) {
    // Starts the circle afresh, so no line runs from a current point to the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, c.r, 0, 2 * M_PI);
    setColour(cr, c.fill);
    // Keeps the path, which the white rim is then stroked along.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
  }
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, Drawing::labelSize);
  setColour(cr, "#222222");
  for (const NodeLabel &l : d.labels) {
    cairo_move_to(cr, l.x, l.y);
    cairo_show_text(cr, l.text.c_str());
  }
  cairo_set_font_size(cr, Drawing::legendSize);
  for (const LegendEntry &e : d.legend) {
    cairo_rectangle(cr, e.x - Drawing::legendSwatch, e.y - Drawing::legendSwatch,
                    2 * Drawing::legendSwatch, 2 * Drawing::legendSwatch);
    setColour(cr, e.fill);
    cairo_fill(cr);
    setColour(cr, "#444444");
    // The baseline sits a third of the font size below the swatch's centre, which makes the text
    // look centred beside it.
    cairo_move_to(cr, e.x + Drawing::legendSwatch + 5, e.y + Drawing::legendSize / 3);
    cairo_show_text(cr, e.text.c_str());
  }
  if (!d.note.empty()) {
    cairo_set_font_size(cr, 12);
    setColour(cr, "#444444");
    for (std::size_t k = 0; k < d.noteLines.size(); ++k) {
      cairo_move_to(cr, 12, d.noteY + Drawing::noteLineHeight * double(k));
      cairo_show_text(cr, d.noteLines[k].c_str());
    }
  }
}

// Rounds up so that the last partial pixel is not cut off: 240.2 becomes 241. An image is at least
// 1 pixel each way.
int pixels(double v) {
  return std::max(1, static_cast<int>(std::ceil(v)));
}

} // namespace

void writeDrawingPng(graphio::Sink &out, const Drawing &d) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels(d.width), pixels(d.height)),
                  cairo_surface_destroy);
  // Cairo returns a surface in an error state, not null, when it cannot create one.
  check(cairo_surface_status(surface.get()));
  Context cr(cairo_create(surface.get()), cairo_destroy);
  paint(cr.get(), d);
  check(cairo_status(cr.get()));
  std::string bytes;
  check(cairo_surface_write_to_png_stream(surface.get(), gather, &bytes));
  out.append(bytes);
}

void writeDrawingPdf(graphio::Sink &out, const Drawing &d) {
  std::string bytes;
  {
    // The surface keeps a pointer to bytes and may write to it until it is finished, so bytes is
    // declared outside this block and outlives it.
    Surface surface(cairo_pdf_surface_create_for_stream(gather, &bytes, d.width, d.height),
                    cairo_surface_destroy);
    check(cairo_surface_status(surface.get()));
    Context cr(cairo_create(surface.get()), cairo_destroy);
    paint(cr.get(), d);
    check(cairo_status(cr.get()));
    // The context is let go before its surface is finished.
    cr.reset();
    // Writes the rest of the PDF through gather; without it bytes would be incomplete, and errors
    // in that last part show up in the status checked next.
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
  }
  out.append(bytes);
}

} // namespace vmr::analysis
