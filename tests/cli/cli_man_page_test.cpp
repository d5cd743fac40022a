// The man page vemora(1) says what --help says: every command the top-level
// help lists has a subsection titled with its usage line, holding its
// description and every argument and option of its --help with the option's
// description, and nothing its help does not list.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <regex>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;

namespace {

// Roff text as a reader sees it: font changes and escapes resolved.
std::string plain(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""},    {"\\fP", ""},   {"\\,", ""},  {"\\/", ""},
      {"\\&", ""},  {"\\-", "-"}, {"\\(dq", "\""}, {"\\(en", "-"}, {"\\e", "\\"}};
  for (const auto &[from, to] : escapes)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      at += to.size();
    }
  return text;
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl - at));
    at = nl == std::string::npos ? text.size() : nl + 1;
  }
  return out;
}

Outcome help(const std::vector<std::string> &args) {
  TempDir dir;
  return clitest::vemora(dir, args);
}

// The commands listed by the top-level help.
std::vector<std::string> commands() {
  std::vector<std::string> out;
  bool listing = false;
  for (const std::string &line : lines(help({"--help"}).out)) {
    if (!line.empty() && line[0] != ' ')
      listing = line == "Subcommands:";
    else if (listing && line.size() > 2)
      out.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return out;
}

// An entry of a help text: the term (names and value form) and what it does.
struct Entry {
  std::string term, description;
  bool operator==(const Entry &other) const {
    return term == other.term && description == other.description;
  }
};

// The entries of a command's --help, read independently of the page's writer.
std::vector<Entry> helpEntries(const std::string &text) {
  std::vector<Entry> out;
  static const std::regex entry("^  (\\S.*?)(?:  +(\\S.*))?$");
  static const std::regex continued("^ {5,}(\\S.*)$");
  std::smatch m;
  for (const std::string &line : lines(text)) {
    if (!out.empty() && out.back().description.empty() && std::regex_match(line, m, continued))
      out.back().description = m[1];
    else if (std::regex_match(line, m, entry))
      out.push_back({m[1], m[2]});
  }
  return out;
}

// The entries of the page's subsection whose title starts with title: each
// .TP is followed by its term and its description.
std::vector<Entry> pageEntries(const std::vector<std::string> &page, const std::string &title,
                               std::string &description) {
  std::vector<Entry> out;
  std::size_t at = 0;
  while (at < page.size() && page[at].rfind(".SS \"" + title, 0) != 0)
    ++at;
  if (at == page.size())
    return out;
  description = at + 1 < page.size() ? plain(page[at + 1]) : "";
  for (++at; at < page.size() && page[at].rfind(".S", 0) != 0; ++at)
    if (page[at] == ".TP" && at + 2 < page.size())
      out.push_back({plain(page[at + 1]), plain(page[at + 2])});
  return out;
}

TEST(ManPage, EveryCommandWithEveryOptionOfItsHelp) {
  if (std::string(VEMORA_MAN_PAGE).empty())
    GTEST_SKIP() << "built without the man page (VEMORA_MAN=OFF)";
  std::vector<std::string> page = lines(readFile(VEMORA_MAN_PAGE));
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(plain(page.at(1)).rfind(".TH VEMORA \"1\"", 0), 0u) << page.at(1);

  std::vector<std::string> listed = commands();
  ASSERT_GE(listed.size(), 3u);
  for (const std::string &command : listed) {
    SCOPED_TRACE(command);
    Outcome h = help({command, "--help"});
    ASSERT_EQ(h.status, 0);
    std::vector<std::string> helpLines = lines(h.out);
    std::string usage = helpLines.at(1);
    ASSERT_EQ(usage.rfind("Usage: vemora " + command, 0), 0u) << usage;
    std::string description;
    std::vector<Entry> documented = pageEntries(page, usage.substr(7), description);
    EXPECT_EQ(description, helpLines.at(0));
    std::vector<Entry> expected = helpEntries(h.out);
    EXPECT_GE(expected.size(), 2u);
    ASSERT_EQ(documented.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(documented[i].term, expected[i].term);
      EXPECT_EQ(documented[i].description, expected[i].description);
    }
  }
}

TEST(ManPage, NamesTheVersionTheEnvironmentAndTheExitStatuses) {
  if (std::string(VEMORA_MAN_PAGE).empty())
    GTEST_SKIP() << "built without the man page (VEMORA_MAN=OFF)";
  std::string page = plain(readFile(VEMORA_MAN_PAGE));
  EXPECT_NE(page.find(help({"--version"}).out.substr(0, 12)), std::string::npos);
  for (const char *section : {".SH ENVIRONMENT", ".SH \"EXIT STATUS\"", ".SH FILES"})
    EXPECT_NE(page.find(section), std::string::npos) << section;
  EXPECT_NE(page.find("VEMORA_PLUGIN_PATH"), std::string::npos);
}

} // namespace
