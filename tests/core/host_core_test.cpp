// Host services: message streams, random-sequence set-up, value codecs.
#include "tests/support/text_case_name.h"

#include <vemora/PropertyTypes.h>
#include <vemora/RandomSequence.h>
#include <vemora/Streams.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

using namespace vmr;

// The replacement streams are locals of this test, so both host streams must point back at
// std::cerr before it ends.
TEST(StreamsTest, RedirectedStreamsCaptureLines) {
  std::ostringstream err, warn;
  setErrorStream(err);
  setWarningStream(warn);
  error() << "e" << std::endl;
  warning() << "w" << std::endl;
  setErrorStream(std::cerr);
  setWarningStream(std::cerr);
  EXPECT_EQ(err.str(), "e\n");
  EXPECT_EQ(warn.str(), "w\n");
}

TEST(RandomSequenceTest, AFixedSeedReproducesTheSequence) {
  // With the seed fixed at 42, the set-up must seed rand() with exactly that value and draw
  // nothing itself; otherwise the two numbers taken here would not match those after srand(42).
  setSeedOfRandomSequence(42);
  initRandomSequence();
  const int first = rand(), second = rand();
  srand(42);
  EXPECT_EQ(rand(), first);
  EXPECT_EQ(rand(), second);
  EXPECT_EQ(getSeedOfRandomSequence(), 42u);
  // The fixed seed would outlive this test and make later set-ups repeatable too, so it is
  // dropped.
  clearSeedOfRandomSequence();
}

TEST(RandomSequenceTest, AFreshSeedIsRememberedSoTheRunCanBeRepeated) {
  clearSeedOfRandomSequence();
  EXPECT_FALSE(hasSeedOfRandomSequence());
  initRandomSequence();
  const int first = rand();
  srand(getSeedOfRandomSequence());
  EXPECT_EQ(rand(), first);
}

struct DoubleTextCase {
  const char *text;
  bool accepted;
  double value;
};

class DoubleTextTest : public ::testing::TestWithParam<DoubleTextCase> {};

TEST_P(DoubleTextTest, Parses) {
  const DoubleTextCase &c = GetParam();
  // No case expects -7.0, so a refusal that still writes to the value shows up.
  double v = -7.0;
  EXPECT_EQ(DoubleType::fromString(v, c.text), c.accepted) << c.text;
  if (!c.accepted) {
    EXPECT_EQ(v, -7.0) << "a refused text must leave the value alone";
  } else if (std::isnan(c.value)) {
    // NaN compares unequal even to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(v)) << c.text;
  } else {
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// A number must end at a blank or at the end of the text: "3 4" yields 3 and " 5 x" yields 5,
// while "3abc" and the unfinished exponent of "1e" are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DoubleTextTest,
    ::testing::Values(DoubleTextCase{"0.5", true, 0.5}, DoubleTextCase{"  3 ", true, 3.0},
                      DoubleTextCase{"-1e3", true, -1000.0}, DoubleTextCase{"+2", true, 2.0},
                      DoubleTextCase{"inf", true, HUGE_VAL}, DoubleTextCase{"nan", true, NAN},
                      DoubleTextCase{"", false, 0}, DoubleTextCase{"abc", false, 0},
                      DoubleTextCase{"3abc", false, 0}, DoubleTextCase{"3 4", true, 3.0},
                      DoubleTextCase{" 5 x", true, 5.0}, DoubleTextCase{"x 5", false, 0},
                      DoubleTextCase{"0,5", false, 0}, DoubleTextCase{"++2", false, 0},
                      DoubleTextCase{"1e", false, 0}),
    [](const ::testing::TestParamInfo<DoubleTextCase> &info) {
      return testnames::textCaseName(info.param.text);
    });

namespace {
// Under this punctuation a plain stream would print 0.5 as "0,5" and group digits by three with
// dots.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(DoubleTypeTest, TextIsIndependentOfTheGlobalLocale) {
  // The locale owns the facet made with new. The old global locale is put back before the first
  // expectation, so a failure cannot leave the comma in force for other tests.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const std::string a = DoubleType::toString(0.5), b = DoubleType::toString(1234567.0),
                    c = DoubleType::toString(3.0);
  double v = 0;
  const bool parsed = DoubleType::fromString(v, "2.25");
  std::locale::global(previous);
  EXPECT_EQ(a, "0.5");
  // Six significant digits are kept, so 1234567 is rounded to 1.23457e+06.
  EXPECT_EQ(b, "1.23457e+06");
  EXPECT_EQ(c, "3");
  EXPECT_TRUE(parsed);
  EXPECT_EQ(v, 2.25);
}

TEST(BooleanTypeTest, WordsWrittenAndAccepted) {
  EXPECT_EQ(BooleanType::toString(true), "true");
  EXPECT_EQ(BooleanType::toString(false), "false");
  std::ostringstream os;
  BooleanType::write(os, true);
  EXPECT_EQ(os.str(), "true");
  bool v = false;
  for (const char *t : {"true", "TRUE", " True ", "1"}) {
    // Starting from the opposite value proves that the parser wrote the result and did not merely
    // return true.
    v = false;
    EXPECT_TRUE(BooleanType::fromString(v, t)) << t;
    EXPECT_TRUE(v) << t;
  }
  for (const char *t : {"false", "False", "0"}) {
    v = true;
    EXPECT_TRUE(BooleanType::fromString(v, t)) << t;
    EXPECT_FALSE(v) << t;
  }
  for (const char *t : {"", "yes", "truex", "true false", "2"}) {
    v = true;
    EXPECT_FALSE(BooleanType::fromString(v, t)) << t;
    EXPECT_TRUE(v) << t;
  }
  // The leading blank, accepted in the loop above, is refused here, and v keeps its true until
  // "false" is read.
  EXPECT_FALSE(BooleanType::fromString(v, " true", true)); // untilEnd: the word alone
  EXPECT_TRUE(BooleanType::fromString(v, "false", true));
  EXPECT_FALSE(v);
}
