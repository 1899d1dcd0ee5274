// SPDX-License-Identifier: MIT
#include "printers.h"
#include "text/graphemes.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// Table tests of graphemeEnd, which gives the offset in UTF-16 units where the first `count`
// user-perceived characters end.
struct GraphemeCase
{
    const char16_t *text;
    qsizetype count;
    qsizetype end;
};

class GraphemeEnd : public ::testing::TestWithParam<GraphemeCase>
{};

TEST_P(GraphemeEnd, CountsUserPerceivedCharacters)
{
    const GraphemeCase &c = GetParam();
    EXPECT_EQ(graphemeEnd(QStringView(c.text), c.count), c.end);
}

// A count past the end stops at the text's length: 5 in "ab" gives 2. The thumb and its skin tone
// are two surrogate pairs but one character, so it ends at 4.
INSTANTIATE_TEST_SUITE_P(Cases, GraphemeEnd,
    ::testing::Values(GraphemeCase { u"", 2, 0 }, GraphemeCase { u"abc", 0, 0 },
        GraphemeCase { u"abc", 2, 2 }, GraphemeCase { u"ab", 5, 2 },
        GraphemeCase { u"e\u0301x", 1, 2 }, GraphemeCase { u"\U0001F44D\U0001F3FDx", 1, 4 },
        GraphemeCase { u"\U0001F1E9\U0001F1EA!", 1, 4 }, GraphemeCase { u"\r\nx", 1, 2 },
        GraphemeCase { u"  \u0301- a", 2, 3 }));

} // namespace
