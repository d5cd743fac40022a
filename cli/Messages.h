// The program's lines on standard error: "vemora: TEXT" for failures and
// notes, "vemora: warning: TEXT" for warnings.
#ifndef VEMORA_CLI_MESSAGES_H
#define VEMORA_CLI_MESSAGES_H

#include <iostream>
#include <string>

namespace vmr::cli::messages {

inline void say(const std::string &text) {
  std::cerr << "vemora: " << text << '\n';
}

inline void warn(const std::string &text) {
  std::cerr << "vemora: warning: " << text << '\n';
}

} // namespace vmr::cli::messages

#endif
