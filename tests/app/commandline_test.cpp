// SPDX-License-Identifier: MIT
#include "app/commandline.h"
#include "printers.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct CommandLineCase
{
    QStringList arguments;
    StartRequest request;
};

TEST(CommandLine, PaneAndFilesMakeTheRequest)
{
    const CommandLineCase cases[] = {
        { {}, {} },
        { { "--pane", "todo" }, { {}, Pane::Todo } },
        { { "--pane=distractions", "day.quillfold" },
            { { "/work/day.quillfold" }, Pane::Distractions } },
        { { "../a.quillfold", "/b.quillfold" }, { { "/a.quillfold", "/b.quillfold" } } },
    };
    for (const CommandLineCase &c : cases) {
        const CommandLine line
            = parseCommandLine(QStringList { "quillfold" } + c.arguments, QDir("/work"));
        EXPECT_EQ(line.error, QString()) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.request, c.request) << c.arguments.join(' ').toStdString();
    }
}

TEST(CommandLine, UnknownPanesAndOptionsAreFaults)
{
    const QStringList cases[] = { { "--pane", "calendar" }, { "--pane" }, { "--frobnicate" } };
    for (const QStringList &arguments : cases) {
        const CommandLine line = parseCommandLine(QStringList { "quillfold" } + arguments, QDir());
        EXPECT_FALSE(line.error.isEmpty()) << arguments.join(' ').toStdString();
    }
}

TEST(CommandLine, HelpNamesThePaneOption)
{
    const CommandLine line = parseCommandLine({ "quillfold", "--help" }, QDir());
    EXPECT_TRUE(line.output.contains("--pane <doing|todo|distractions>"))
        << line.output.toStdString();
    EXPECT_TRUE(line.output.contains("--version")) << line.output.toStdString();
}

TEST(CommandLine, VersionIsPrintedInsteadOfStarting)
{
    const QStringList cases[] = { { "--version" }, { "-v" }, { "--pane", "todo", "--version" },
        { "--version", "day.quillfold" } };
    for (const QStringList &arguments : cases) {
        const CommandLine line = parseCommandLine(QStringList { "quillfold" } + arguments, QDir());
        EXPECT_EQ(line.error, QString()) << arguments.join(' ').toStdString();
        EXPECT_EQ(line.output, "quillfold " QUILLFOLD_VERSION "\n")
            << arguments.join(' ').toStdString();
    }
    EXPECT_TRUE(QString(QUILLFOLD_VERSION).contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+$")))
        << QUILLFOLD_VERSION;
}

} // namespace
