/*
 * Sorts community sizes into classes by their highest set bit and draws one bar per class.
 * sizePlotSvg takes its counts from sizeClasses, scales the bars to the fullest class and appends
 * the markup to one string. In SVG y grows downwards, so a bar's top is the baseline minus its
 * height.
 */
#include "analysis/drawing/SizePlot.h"

#include <algorithm>
#include <cstdio>

namespace vmr::analysis {

namespace {

std::string className(std::size_t k) {
  // k = 0 gives 1 to 1 and is written as a single number; k = 2 gives 4 to 7. The 64-bit type
  // leaves room for the upper end at k = 31, where 1 << 32 would not fit in 32 bits.
  unsigned long long low = 1ull << k, high = (1ull << (k + 1)) - 1;
  return low == high ? std::to_string(low)
                     : std::to_string(low) + "\xE2\x80\x93" + std::to_string(high);
}

std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

} // namespace

std::vector<unsigned int> sizeClasses(const std::vector<unsigned int> &sizes) {
  std::vector<unsigned int> classes;
  for (unsigned int s : sizes) {
    // Zero has no set bit and so no class; empty communities are not counted.
    if (s == 0)
      continue;
    std::size_t k = 0;
    // Stops with k at the highest set bit: 13 shifted by 1, 2 and 3 gives 6, 3 and 1, and by 4
    // gives 0, so k = 3, the class 8 to 15.
    while ((s >> (k + 1)) != 0)
      ++k;
    // Grows only to the largest class met, so gaps below it stay as zeros and the last class is
    // never empty.
    if (classes.size() <= k)
      classes.resize(k + 1, 0);
    ++classes[k];
  }
  return classes;
}

std::string sizePlotSvg(const std::vector<unsigned int> &sizes) {
  std::vector<unsigned int> classes = sizeClasses(sizes);
  const double barWidth = 44, gap = 10, left = 16, top = 22, plotHeight = 160, bottom = 46;
  // Room for at least one bar keeps the frame and the axis caption when there are no classes: 32 +
  // 54 = 86 wide.
  double width = left * 2 + std::max<std::size_t>(classes.size(), 1) * (barWidth + gap);
  double height = top + plotHeight + bottom;
  unsigned int most = 1;
  for (unsigned int c : classes)
    most = std::max(most, c);

  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(width) +
                    "\" height=\"" + fixed(height) + "\" viewBox=\"0 0 " + fixed(width) + " " +
                    fixed(height) +
                    "\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\">\n"
                    "<title>Communities by size</title>\n";
  double baseline = top + plotHeight;
  out += "<line x1=\"" + fixed(left - 4) + "\" y1=\"" + fixed(baseline) + "\" x2=\"" +
         fixed(width - left + 4) + "\" y2=\"" + fixed(baseline) + "\" stroke=\"#333333\"/>\n";
  for (std::size_t k = 0; k < classes.size(); ++k) {
    double x = left + k * (barWidth + gap) + gap / 2;
    // A class with any community gets a bar at least 1 high: 1 against 1000 would otherwise be
    // 0.16. An empty class has no height but keeps its count and label.
    double h = classes[k] == 0 ? 0 : std::max(1.0, plotHeight * classes[k] / most);
    out += "<rect x=\"" + fixed(x) + "\" y=\"" + fixed(baseline - h) + "\" width=\"" +
           fixed(barWidth) + "\" height=\"" + fixed(h) + "\" fill=\"#4c6a88\"><title>" +
           std::to_string(classes[k]) + " communities of " + className(k) +
           " nodes</title></rect>\n";
    out += "<text x=\"" + fixed(x + barWidth / 2) + "\" y=\"" + fixed(baseline - h - 4) +
           "\" text-anchor=\"middle\" fill=\"#333333\">" + std::to_string(classes[k]) + "</text>\n";
    out += "<text x=\"" + fixed(x + barWidth / 2) + "\" y=\"" + fixed(baseline + 15) +
           "\" text-anchor=\"middle\" fill=\"#333333\">" + className(k) + "</text>\n";
  }
  out += "<text x=\"" + fixed(width / 2) + "\" y=\"" + fixed(baseline + 36) +
         "\" text-anchor=\"middle\" fill=\"#555555\">community size (nodes)</text>\n</svg>\n";
  return out;
}

} // namespace vmr::analysis
