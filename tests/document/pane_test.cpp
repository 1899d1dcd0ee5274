// SPDX-License-Identifier: MIT
#include "document/pane.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct PaneCase
{
    Pane pane;
    const char *name;
};

class PaneNameTest : public ::testing::TestWithParam<PaneCase>
{};

TEST_P(PaneNameTest, IsTheCommandLineNameAndReadsBack)
{
    EXPECT_EQ(paneName(GetParam().pane), QLatin1String(GetParam().name));
    EXPECT_EQ(paneFromName(QLatin1String(GetParam().name)), GetParam().pane);
}

INSTANTIATE_TEST_SUITE_P(Panes, PaneNameTest,
    ::testing::Values(PaneCase { Pane::Doing, "doing" }, PaneCase { Pane::Todo, "todo" },
        PaneCase { Pane::Distractions, "distractions" }),
    caseName);

struct OtherName
{
    const char *name;
    QString text;
};

class OtherNameTest : public ::testing::TestWithParam<OtherName>
{};

TEST_P(OtherNameTest, IsNoPane)
{
    EXPECT_EQ(paneFromName(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Names, OtherNameTest,
    ::testing::Values(OtherName { "Empty", {} }, OtherName { "Capitalised", "Doing" },
        OtherName { "Spaced", " todo" }, OtherName { "Trailing", "todo\n" },
        OtherName { "Singular", "distraction" }, OtherName { "Number", "1" },
        OtherName { "Prefix", "do" }),
    caseName);

} // namespace
