/*
 * Tells the picture format from the path's text alone, without opening the file.
 */
#include "analysis/drawing/PictureFormat.h"

#include <algorithm>
#include <cctype>

namespace vmr::analysis {

std::optional<PictureFormat> pictureFormatOf(const std::string &path) {
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "out.svg/plot" has no extension, while
  // "a.b/plot.PNG" gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return std::nullopt;
  std::string extension = path.substr(dot + 1);
  // The lambda takes unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "svg")
    return PictureFormat::Svg;
  if (extension == "png")
    return PictureFormat::Png;
  if (extension == "pdf")
    return PictureFormat::Pdf;
  if (extension == "html" || extension == "htm")
    return PictureFormat::Html;
  return std::nullopt;
}

} // namespace vmr::analysis
