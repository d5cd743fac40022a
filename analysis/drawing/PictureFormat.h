// The picture formats a drawing is written in, told by the file name's
// extension (case-insensitive): .svg, .png, .pdf, and .html or .htm for the
// report page.
#ifndef VEMORA_ANALYSIS_PICTUREFORMAT_H
#define VEMORA_ANALYSIS_PICTUREFORMAT_H

#include <optional>
#include <string>

namespace vmr::analysis {

enum class PictureFormat { Svg, Png, Pdf, Html };

// Nothing for any other extension.
std::optional<PictureFormat> pictureFormatOf(const std::string &path);

} // namespace vmr::analysis

#endif
