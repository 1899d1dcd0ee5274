// SPDX-License-Identifier: MIT
#include "editors/durationlinks.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

// Checks findDurationLinks on whole texts, on ranges of a text and for the units its positions
// count in. This helper keeps the link texts in the order found, so whole-text cases compare as
// plain string lists.
QStringList linkTexts(const QString &text)
{
    QStringList texts;
    for (const DurationLink &link : findDurationLinks(text))
        texts.append(link.text);
    return texts;
}

struct LinksCase
{
    const char *name;
    QString text;
    QStringList links;
};

class FindLinksTest : public ::testing::TestWithParam<LinksCase>
{};

TEST_P(FindLinksTest, FindsDigitsFollowedByMOrH)
{
    EXPECT_EQ(linkTexts(GetParam().text), GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(Texts, FindLinksTest,
    ::testing::Values(LinksCase { "MinutesThenHours", "call 25m then 1h", { "25m", "1h" } },
        LinksCase { "AWordAfterTheSuffix", "125min", { "125m" } },
        LinksCase { "CapitalSuffix", "2H", {} }, LinksCase { "Fraction", "1.5h", { "5h" } },
        LinksCase { "HoursAndMinutesTogether", "2h30m", { "2h", "30m" } },
        LinksCase { "NoNumbers", "no numbers", {} },
        LinksCase { "SuffixBeforeTheNumber", "m5 h", {} },
        LinksCase { "ArabicIndicDigits", QString::fromUtf16(u"\u0662\u0665m"),
            { QString::fromUtf16(u"\u0662\u0665m") } }),
    caseName);

struct RangeCase
{
    const char *name;
    QString text;
    qsizetype from;
    qsizetype to;
    QStringList links;
};

class RangeLinksTest : public ::testing::TestWithParam<RangeCase>
{};

// Asked for a range, the links are those of the whole text that reach into it.
TEST_P(RangeLinksTest, ARangeHasTheWholeLinksThatReachIntoIt)
{
    const RangeCase &c = GetParam();
    QStringList texts;
    for (const DurationLink &link : findDurationLinks(c.text, c.from, c.to))
        texts.append(link.text);
    EXPECT_EQ(texts, c.links);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeLinksTest,
    ::testing::Values(RangeCase { "InsideALink", "call 125m then 1h", 7, 8, { "125m" } },
        RangeCase { "BetweenLinks", "call 125m then 1h", 9, 15, {} },
        RangeCase { "ReachingItsStart", "call 125m then 1h", 0, 6, { "125m" } },
        RangeCase { "OverTwo", "call 125m then 1h", 8, 17, { "125m", "1h" } },
        RangeCase { "TheSecondOfTwoTogether", "2h30m", 3, 4, { "30m" } },
        RangeCase { "AfterDigitsThatAreNone", "a12b345m", 6, 7, { "345m" } },
        RangeCase { "ArabicIndicDigits", QString::fromUtf16(u"x\u0662\u0665\u0663m"), 3, 4,
            { QString::fromUtf16(u"\u0662\u0665\u0663m") } }),
    caseName);

TEST(DurationLinks, GivesPositionsInUtf16Units)
{
    const QList<DurationLink> links = findDurationLinks(QString::fromUtf16(u"\U0001F600 10m"));
    ASSERT_EQ(links.size(), 1);
    // The emoji takes two UTF-16 units and the space one, so the link starts at 3.
    EXPECT_EQ(links[0], (DurationLink { 3, 3, "10m" }));
}

} // namespace
