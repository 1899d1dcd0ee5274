// SPDX-License-Identifier: MIT
#include "app/commandline.h"
#include "printers.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Checks how command-line arguments become a start request, an error or text to print. Each test
// runs a table of argument lists through parseCommandLine, with the program's name put in front as
// the first argument, and looks at the field of the result that should be filled. Failure messages
// carry the arguments, so that a failing row can be told from the others.
struct CommandLineCase
{
    QStringList arguments;
    StartRequest request;
};

TEST(CommandLine, PaneAndFilesMakeTheRequest)
{
    // Both spellings of an option's value are covered, after a space and after an equals sign.
    // Relative files are resolved against the folder given, here /work, so "../a.quillfold"
    // becomes "/a.quillfold", while an absolute path stays as it is.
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
    // In order: a value that names no pane, an option without its value, and an unknown option.
    const QStringList cases[] = { { "--pane", "calendar" }, { "--pane" }, { "--frobnicate" } };
    for (const QStringList &arguments : cases) {
        const CommandLine line = parseCommandLine(QStringList { "quillfold" } + arguments, QDir());
        EXPECT_FALSE(line.error.isEmpty()) << arguments.join(' ').toStdString();
    }
}

// Besides the options, the help says what a crash report holds and what lets it be sent.
TEST(CommandLine, HelpNamesTheOptionsAndWhatCrashReportsHold)
{
    const CommandLine line = parseCommandLine({ "quillfold", "--help" }, QDir());
    const char *phrases[] = { "--pane <doing|todo|distractions>", "--version",
        "~/.local/share/quillfold/crash-reports", "never holds a document's text",
        "QUILLFOLD_CRASH_REPORT_ENDPOINT", "Send Crash Reports" };
    for (const char *phrase : phrases)
        EXPECT_TRUE(line.output.contains(phrase)) << phrase << " in\n" << line.output.toStdString();
}

TEST(CommandLine, VersionIsPrintedInsteadOfStarting)
{
    // Asking for the version wins over a pane or a file on the same line, whichever comes first.
    const QStringList cases[] = { { "--version" }, { "-v" }, { "--pane", "todo", "--version" },
        { "--version", "day.quillfold" } };
    for (const QStringList &arguments : cases) {
        const CommandLine line = parseCommandLine(QStringList { "quillfold" } + arguments, QDir());
        EXPECT_EQ(line.error, QString()) << arguments.join(' ').toStdString();
        EXPECT_EQ(line.output, "quillfold " QUILLFOLD_VERSION "\n")
            << arguments.join(' ').toStdString();
    }
    // The build must define three numbers joined by dots: "1.2.3" would match, "1.2" or "1.2.3-rc"
    // would not.
    EXPECT_TRUE(QString(QUILLFOLD_VERSION).contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+$")))
        << QUILLFOLD_VERSION;
}

} // namespace
