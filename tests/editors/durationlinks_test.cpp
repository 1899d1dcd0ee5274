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

TEST(DurationLinks, FindsDigitsFollowedByMOrH)
{
    // Only a lower-case m or h directly after digits makes a link: 2H gives none, 125min still
    // gives 125m, and the point in 1.5h leaves 5h.
    const struct
    {
        QString text;
        QStringList links;
    } cases[] = {
        { "call 25m then 1h", { "25m", "1h" } },
        { "125min", { "125m" } },
        { "2H", {} },
        { "1.5h", { "5h" } },
        { "2h30m", { "2h", "30m" } },
        { "no numbers", {} },
        { "m5 h", {} },
        { QString::fromUtf16(u"\u0662\u0665m"), { QString::fromUtf16(u"\u0662\u0665m") } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(linkTexts(c.text), c.links) << c.text.toStdString();
}

// Asked for a range, the links are those of the whole text that reach into it.
TEST(DurationLinks, ARangeHasTheWholeLinksThatReachIntoIt)
{
    const struct
    {
        QString text;
        qsizetype from;
        // The range stops before this position: 125m fills 5 to 8 and 1h starts at 15, so 9 to 15
        // touches neither.
        qsizetype to;
        QStringList links;
    } cases[] = {
        { "call 125m then 1h", 7, 8, { "125m" } },
        { "call 125m then 1h", 9, 15, {} },
        { "call 125m then 1h", 0, 6, { "125m" } },
        { "call 125m then 1h", 8, 17, { "125m", "1h" } },
        { "2h30m", 3, 4, { "30m" } },
        { "a12b345m", 6, 7, { "345m" } },
        { QString::fromUtf16(u"x\u0662\u0665\u0663m"), 3, 4,
            { QString::fromUtf16(u"\u0662\u0665\u0663m") } },
    };
    for (const auto &c : cases) {
        QStringList texts;
        for (const DurationLink &link : findDurationLinks(c.text, c.from, c.to))
            texts.append(link.text);
        EXPECT_EQ(texts, c.links) << c.text.toStdString() << " " << c.from << "-" << c.to;
    }
}

TEST(DurationLinks, GivesPositionsInUtf16Units)
{
    const QList<DurationLink> links = findDurationLinks(QString::fromUtf16(u"\U0001F600 10m"));
    ASSERT_EQ(links.size(), 1);
    // The emoji takes two UTF-16 units and the space one, so the link starts at 3.
    EXPECT_EQ(links[0], (DurationLink { 3, 3, "10m" }));
}

} // namespace
