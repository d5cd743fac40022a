// ReadOptions: what the caller of a reader decides instead of the reader
// guessing: how edge-list fields are separated, whether a table's first line
// is a header, and whether edge weights are read.
#ifndef VEMORA_GRAPHIO_READOPTIONS_H
#define VEMORA_GRAPHIO_READOPTIONS_H

#include <array>
#include <optional>
#include <string_view>

namespace vmr::graphio {

// How the fields of an edge-list line are separated. Auto decides from the
// data lines of the file itself.
enum class Delimiter { Auto, Tab, Comma, Space, Semicolon };

// Whether the first data line of an edge list is a header. Auto decides from
// its content.
enum class HeaderLine { Auto, Present, Absent };

// Which lines of an edge list that start with '#' or '%' are comments. Auto
// decides by the file's form (EdgeListDialect.h); All: every one; None: no
// line is a comment.
enum class CommentLines { Auto, All, None };

struct ReadOptions {
  Delimiter delimiter = Delimiter::Auto;
  HeaderLine header = HeaderLine::Auto;
  CommentLines comments = CommentLines::Auto;
  // Read edge weights into LoadedGraph::weights; without it, weights in the
  // input are ignored with a note.
  bool weights = false;
};

// The delimiters by the names every face takes them: "auto", "tab", "comma",
// "semicolon", "space", in that order.
struct DelimiterName {
  const char *name;
  Delimiter delimiter;
};
inline constexpr std::array<DelimiterName, 5> delimiterNames{{{"auto", Delimiter::Auto},
                                                              {"tab", Delimiter::Tab},
                                                              {"comma", Delimiter::Comma},
                                                              {"semicolon", Delimiter::Semicolon},
                                                              {"space", Delimiter::Space}}};

// The delimiter of that name; nothing for a name not in delimiterNames.
std::optional<Delimiter> delimiterNamed(std::string_view name);
// The name of a delimiter, as delimiterNames gives it ("tab", "comma",
// "semicolon" or "space" for the delimiter an edge list was read with).
const char *delimiterName(Delimiter delimiter);

} // namespace vmr::graphio

#endif
