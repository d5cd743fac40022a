// A plug-in's HTML description as plain text.
#include "analysis/measure/HtmlText.h"

#include <gtest/gtest.h>

using namespace vmr::analysis;

TEST(HtmlText, ParagraphsAndBreaksBecomeLinesAndTagsGo) {
  // A paragraph's end directly followed by a new start gives one line break, not two, and the
  // space before a <br> goes.
  EXPECT_EQ(htmlToText("<p>Community detection using label propagation.</p><p>Metric introduced "
                       "in: <br>A, B and C<br><b>A title</b><br>Journal 1, 2007.</p>"),
            "Community detection using label propagation.\nMetric introduced in:\nA, B and C\n"
            "A title\nJournal 1, 2007.");
  // Line breaks inside text count as spaces, and tag names match in either case.
  EXPECT_EQ(htmlToText("  <div>one\n  two</div>\n\n<BR/>three&nbsp;&amp;&#32;four <i>x</i>"),
            "one two\nthree & four x");
  EXPECT_EQ(htmlToText("plain"), "plain");
  EXPECT_EQ(htmlToText("<p></p><br><br>"), "");
  // An unfinished tag is dropped.
  EXPECT_EQ(htmlToText("cut <b"), "cut");
}
