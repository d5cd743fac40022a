// Plain text from the small HTML a plug-in gives as its info(): tags are
// dropped, <br> ends a line, <p>, </p>, <div>, <li> and headings end a
// paragraph, character references are decoded (&nbsp; as a blank), runs of
// white space become one blank, and lines are trimmed, with no empty line at
// either end.
#ifndef VEMORA_ANALYSIS_HTMLTEXT_H
#define VEMORA_ANALYSIS_HTMLTEXT_H

#include <string>
#include <string_view>

namespace vmr::analysis {

std::string htmlToText(std::string_view html);

} // namespace vmr::analysis

#endif
