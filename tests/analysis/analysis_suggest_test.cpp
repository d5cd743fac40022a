// The closest known name to a mistyped one: typing slips (one letter left
// out, doubled, swapped or wrong, another case), beginnings of one name
// only, and words too far from every name to suggest one.
#include "analysis/Suggest.h"

#include <gtest/gtest.h>

using vmr::analysis::closestName;

namespace {

const std::vector<std::string> commands = {"plugins", "communities", "run"};

struct Typed {
  const char *label;
  std::string typed;
  std::string closest; // "" for no suggestion
};

class Suggest : public ::testing::TestWithParam<Typed> {};

TEST_P(Suggest, NamesTheClosestCommand) {
  EXPECT_EQ(closestName(GetParam().typed, commands), GetParam().closest) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Suggest,
    ::testing::Values(
        Typed{"LetterLeftOut", "comunities", "communities"}, Typed{"LetterDoubled", "runn", "run"},
        Typed{"LettersSwapped", "commuinties", "communities"},
        Typed{"LetterWrong", "plugons", "plugins"}, Typed{"Singular", "plugin", "plugins"},
        Typed{"OtherCase", "Communities", "communities"},
        Typed{"BeginningOfOneName", "comm", "communities"}, Typed{"ShortAndOneOff", "rn", "run"},
        Typed{"ThreeSlipsInALongName", "kommunitiz", "communities"},
        Typed{"FourSlipsAreTooMany", "kmmunitiz", ""}, Typed{"FarFromEveryName", "draw", ""},
        Typed{"OneLetter", "x", ""}, Typed{"Empty", "", ""},
        Typed{"AKnownNameIsNoSlip", "run", ""}),
    [](const ::testing::TestParamInfo<Typed> &info) { return std::string(info.param.label); });

TEST(Suggest, EquallyCloseNamesGiveTheFirstAndABeginningOfTwoGivesNone) {
  EXPECT_EQ(closestName("cat", {"bat", "cut"}), "bat");
  EXPECT_EQ(closestName("cat", {"cut", "bat"}), "cut");
  EXPECT_EQ(closestName("p", {"plugins", "partition"}), "");
  EXPECT_EQ(closestName("label propagation", {"Label Propagation", "Half Degree"}),
            "Label Propagation");
}

} // namespace
