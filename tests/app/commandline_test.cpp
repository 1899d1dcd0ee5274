// SPDX-License-Identifier: MIT
#include "app/commandline.h"
#include "printers.h"

#include <QDir>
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
    EXPECT_TRUE(line.help.contains("--pane <doing|todo|distractions>")) << line.help.toStdString();
}

} // namespace
