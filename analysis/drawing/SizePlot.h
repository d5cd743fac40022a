// The community-size distribution as an inline SVG bar chart: one bar per
// size class 1, 2-3, 4-7, 8-15, ... (powers of two, so that a few large
// communities and many small ones both show), its height the number of
// communities in the class, with the counts written on the bars and an axis
// of the classes.
#ifndef VEMORA_ANALYSIS_SIZEPLOT_H
#define VEMORA_ANALYSIS_SIZEPLOT_H

#include <string>
#include <vector>

namespace vmr::analysis {

// Communities per class: element k counts sizes in [2^k, 2^(k+1)).
std::vector<unsigned int> sizeClasses(const std::vector<unsigned int> &sizes);

std::string sizePlotSvg(const std::vector<unsigned int> &sizes);

} // namespace vmr::analysis

#endif
