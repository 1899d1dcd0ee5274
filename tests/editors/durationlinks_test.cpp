// SPDX-License-Identifier: MIT
#include "editors/durationlinks.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

QStringList linkTexts(const QString &text)
{
    QStringList texts;
    for (const DurationLink &link : findDurationLinks(text))
        texts.append(link.text);
    return texts;
}

TEST(DurationLinks, FindsDigitsFollowedByMOrH)
{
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

TEST(DurationLinks, GivesPositionsInUtf16Units)
{
    const QList<DurationLink> links = findDurationLinks(QString::fromUtf16(u"\U0001F600 10m"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0], (DurationLink { 3, 3, "10m" }));
}

} // namespace
