// SPDX-License-Identifier: MIT
#include "content/carryover.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct CarryOverCase
{
    const char *name;
    FileSections day;
    FileSections next;

    friend void PrintTo(const CarryOverCase &row, std::ostream *os) { *os << row.name; }
};

const CarryOverCase cases[] = {
    { "EmptyDayGivesEmptyDay", {}, {} },
    { "OpenTasksKeepTheirLevelsAndOrder",
        { { { 0, false, "Write the report" }, { 1, false, "Outline" }, { 2, false, "Intro" },
              { 1, false, "Figures" }, { 0, false, "Call Sam" } },
            {}, "" },
        { { { 0, false, "Write the report" }, { 1, false, "Outline" }, { 2, false, "Intro" },
              { 1, false, "Figures" }, { 0, false, "Call Sam" } },
            {}, "" } },
    { "CompletedTasksStayBehind",
        { { { 0, false, "Write the report" }, { 1, true, "Outline" }, { 1, false, "Figures" },
              { 0, true, "Call Sam" } },
            {}, "" },
        { { { 0, false, "Write the report" }, { 1, false, "Figures" } }, {}, "" } },
    { "OpenTaskUnderCompletedParentKeepsItsLevel",
        { { { 0, false, "Release" }, { 1, true, "Build" }, { 2, false, "Sign the package" } }, {},
            "" },
        { { { 0, false, "Release" }, { 2, false, "Sign the package" } }, {}, "" } },
    { "EveryTaskCompletedGivesEmptyDoing", { { { 0, true, "a" }, { 1, true, "b" } }, {}, "" }, {} },
    { "BlankLinesAreNoTasks",
        { { { 0, false, "" }, { 0, false, "a" }, { 1, false, "  " }, { 0, false, "" } },
            { { 0, false, "" }, { 0, false, "x" } }, "" },
        { { { 0, false, "a" } }, { { 0, false, "x" } }, "" } },
    { "OpenTodoItemsKeepTheirOrder",
        { {}, { { 0, true, "Buy stamps" }, { 0, false, "Book train" }, { 0, false, "Pay rent" } },
            "" },
        { {}, { { 0, false, "Book train" }, { 0, false, "Pay rent" } }, "" } },
    { "DistractionsAreLeftBehind", { {}, {}, "Look up the train times\n" }, {} },
    { "TextIsTakenVerbatim",
        { { { 0, false, QStringLiteral("  25m é\u0301 ~~not struck~~ ") } },
            { { 0, false, QStringLiteral("\u00A0x") } }, "" },
        { { { 0, false, QStringLiteral("  25m é\u0301 ~~not struck~~ ") } },
            { { 0, false, QStringLiteral("\u00A0x") } }, "" } },
};

class CarryOverTest : public ::testing::TestWithParam<CarryOverCase>
{};

TEST_P(CarryOverTest, NextDayHoldsWhatIsStillOpen)
{
    EXPECT_EQ(carriedOver(GetParam().day), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(, CarryOverTest, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<CarryOverCase> &info) { return info.param.name; });

} // namespace
