// SPDX-License-Identifier: MIT
#include "app/commandline.h"
#include "printers.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    StartRequest request;
};

class RequestTest : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(RequestTest, PaneAndFilesMakeTheRequest)
{
    const CommandLine line
        = parseCommandLine(QStringList { "quillfold" } + GetParam().arguments, QDir("/work"));
    EXPECT_EQ(line.error, QString());
    EXPECT_EQ(line.request, GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(Arguments, RequestTest,
    ::testing::Values(CommandLineCase { "None", {}, {} },
        CommandLineCase { "Pane", { "--pane", "todo" }, { {}, Pane::Todo } },
        CommandLineCase { "PaneAndFile", { "--pane=distractions", "day.quillfold" },
            { { "/work/day.quillfold" }, Pane::Distractions } },
        CommandLineCase { "RelativeAndAbsoluteFiles", { "../a.quillfold", "/b.quillfold" },
            { { "/a.quillfold", "/b.quillfold" } } }),
    caseName);

class HiddenTest : public ::testing::TestWithParam<CommandLineCase>
{};

// --hidden starts with the windows hidden, and keeps the rest of the request.
TEST_P(HiddenTest, StartsWithTheWindowsHiddenAndKeepsTheRequest)
{
    const CommandLine line = parseCommandLine(
        QStringList { "quillfold", "--hidden" } + GetParam().arguments, QDir("/work"));
    EXPECT_EQ(line.error, QString());
    StartRequest expected = GetParam().request;
    expected.hidden = true;
    EXPECT_EQ(line.request, expected);
}

INSTANTIATE_TEST_SUITE_P(Arguments, HiddenTest,
    ::testing::Values(CommandLineCase { "Alone", {}, {} },
        CommandLineCase { "WithPaneAndFile", { "--pane", "todo", "day.quillfold" },
            { { "/work/day.quillfold" }, Pane::Todo } }),
    caseName);

class FaultTest : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(FaultTest, UnknownPanesAndOptionsAreFaults)
{
    const CommandLine line
        = parseCommandLine(QStringList { "quillfold" } + GetParam().arguments, QDir());
    EXPECT_FALSE(line.error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, FaultTest,
    ::testing::Values(CommandLineCase { "UnknownPane", { "--pane", "calendar" }, {} },
        CommandLineCase { "PaneWithoutAName", { "--pane" }, {} },
        CommandLineCase { "UnknownOption", { "--frobnicate" }, {} }),
    caseName);

// Besides the options, the help says what a crash report holds and what lets it be sent.
TEST(CommandLine, HelpNamesTheOptionsAndWhatCrashReportsHold)
{
    const CommandLine line = parseCommandLine({ "quillfold", "--help" }, QDir());
    const char *phrases[] = { "--pane <doing|todo|distractions>", "--version", "--hidden",
        "~/.local/share/quillfold/crash-reports", "never holds a document's text",
        "QUILLFOLD_CRASH_REPORT_ENDPOINT", "Send Crash Reports" };
    for (const char *phrase : phrases)
        EXPECT_TRUE(line.output.contains(phrase)) << phrase << " in\n" << line.output.toStdString();
}

class VersionTest : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(VersionTest, VersionIsPrintedInsteadOfStarting)
{
    const CommandLine line
        = parseCommandLine(QStringList { "quillfold" } + GetParam().arguments, QDir());
    EXPECT_EQ(line.error, QString());
    EXPECT_EQ(line.output, "quillfold " QUILLFOLD_VERSION "\n");
}

INSTANTIATE_TEST_SUITE_P(Arguments, VersionTest,
    ::testing::Values(CommandLineCase { "Long", { "--version" }, {} },
        CommandLineCase { "Short", { "-v" }, {} },
        CommandLineCase { "AfterAPane", { "--pane", "todo", "--version" }, {} },
        CommandLineCase { "BeforeAFile", { "--version", "day.quillfold" }, {} }),
    caseName);

TEST(CommandLine, TheVersionIsThreeNumbers)
{
    EXPECT_TRUE(QString(QUILLFOLD_VERSION).contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+$")))
        << QUILLFOLD_VERSION;
}

} // namespace
