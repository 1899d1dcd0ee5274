// SPDX-License-Identifier: MIT
#include "hotkeys/panecommand.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct AdviceCase
{
    const char *name;
    QStringList ids;
    const char *advice;
};

class BindAdviceTest : public ::testing::TestWithParam<AdviceCase>
{};

TEST_P(BindAdviceTest, NamesEachPaneCommandToBind)
{
    EXPECT_EQ(bindPaneCommandsAdvice(GetParam().ids), QString::fromUtf8(GetParam().advice));
}

INSTANTIATE_TEST_SUITE_P(Ids, BindAdviceTest,
    ::testing::Values(AdviceCase { "One", { "todo" },
                          "bind “quillfold --pane todo” to a key in the desktop's keyboard "
                          "settings instead" },
        AdviceCase { "Two", { "doing", "todo" },
            "bind “quillfold --pane doing” and “quillfold --pane todo” to keys in the desktop's "
            "keyboard settings instead" },
        AdviceCase { "Three", { "doing", "todo", "distractions" },
            "bind “quillfold --pane doing”, “quillfold --pane todo” and “quillfold --pane "
            "distractions” to keys in the desktop's keyboard settings instead" }),
    [](const ::testing::TestParamInfo<AdviceCase> &info) { return info.param.name; });

} // namespace
