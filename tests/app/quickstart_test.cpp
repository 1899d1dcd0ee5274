// SPDX-License-Identifier: MIT
#include "app/quickstart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct QuickCase
{
    const char *name;
    std::vector<std::string> arguments;
    /// The request's files and pane; none where the command line is the application's.
    std::optional<std::pair<std::vector<std::string>, std::string>> request;
};

void PrintTo(const QuickCase &row, std::ostream *os)
{
    *os << row.name;
}

class QuickRequest : public ::testing::TestWithParam<QuickCase>
{};

TEST_P(QuickRequest, OnlyFilesAndAPaneAreHandedOverAtOnce)
{
    const QuickCase &row = GetParam();
    const std::optional<HandoverRequest> request = quickRequest(row.arguments, "/home/ana");
    ASSERT_EQ(request.has_value(), row.request.has_value());
    if (!request)
        return;
    EXPECT_EQ(request->files, row.request->first);
    EXPECT_EQ(request->pane, row.request->second);
    EXPECT_EQ(request->activationToken, "");
    EXPECT_EQ(request->startupId, "");
}

using Files = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(QuickStart, QuickRequest,
    ::testing::Values(QuickCase { "Nothing", {}, { { Files {}, "" } } },
        QuickCase { "Pane", { "--pane", "todo" }, { { Files {}, "todo" } } },
        QuickCase { "PaneWithEquals", { "--pane=doing" }, { { Files {}, "doing" } } },
        QuickCase { "RelativeAndAbsoluteFiles", { "day.quillfold", "/tmp/b c.quillfold" },
            { { Files { "/home/ana/day.quillfold", "/tmp/b c.quillfold" }, "" } } },
        QuickCase { "FilesAroundThePane", { "a.quillfold", "--pane", "distractions", "../b" },
            { { Files { "/home/ana/a.quillfold", "/home/ana/../b" }, "distractions" } } },
        // The running program refuses a pane it does not know; the application says why.
        QuickCase { "UnknownPaneIsSent", { "--pane", "calendar" }, { { Files {}, "calendar" } } },
        QuickCase { "Help", { "--help" }, std::nullopt },
        QuickCase { "Version", { "-v" }, std::nullopt },
        QuickCase { "QtOption", { "-platform", "xcb" }, std::nullopt },
        QuickCase { "PaneWithoutName", { "--pane" }, std::nullopt },
        QuickCase { "EmptyPane", { "--pane=" }, std::nullopt },
        QuickCase { "TwoPanes", { "--pane", "todo", "--pane", "doing" }, std::nullopt },
        QuickCase { "EndOfOptions", { "--", "-a.quillfold" }, std::nullopt },
        QuickCase { "EmptyFileName", { "" }, std::nullopt }),
    [](const ::testing::TestParamInfo<QuickCase> &info) { return std::string(info.param.name); });

} // namespace
