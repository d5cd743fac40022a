// The program's lines on standard error: "vemora: TEXT" for failures and
// notes, "vemora: warning: TEXT" for warnings. The hints of library messages
// (graphio/Hint.h) are given in the command line's words: --weights,
// --input-format FORMAT, --delimiter NAME, --header, --no-header, --whole,
// 'vemora plugins', 'vemora run', and a measure's parameters by the options
// that fill them (--threads, --weights, --max-passes for max_passes).
#ifndef VEMORA_CLI_MESSAGES_H
#define VEMORA_CLI_MESSAGES_H

#include "graphio/Hint.h"

#include <string>
#include <string_view>

namespace vmr::cli::messages {

// The command line's words for a setting.
std::string optionFor(graphio::Setting setting, std::string_view value);
// text with its hints in the command line's words.
std::string inOurWords(std::string_view text);

void say(const std::string &text);
void warn(const std::string &text);

} // namespace vmr::cli::messages

#endif
