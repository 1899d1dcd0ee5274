// SPDX-License-Identifier: MIT
#include "base/diagnostics.h"
#include "printers.h"
#include "stdoutcapture.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// JOURNAL_STREAM as a row sets it: unset, a text of its own, or the device and inode of the
// standard output with offsets and a text after them.
struct JournalCase
{
    const char *name;
    bool set;
    const char *text;
    unsigned long long deviceOffset;
    unsigned long long inodeOffset;
    const char *suffix;
    bool written;

    friend void PrintTo(const JournalCase &c, std::ostream *os) { *os << c.name; }
};

QByteArray journalStream(const JournalCase &c, const struct stat &output)
{
    if (c.text)
        return c.text;
    return QByteArray::number(static_cast<unsigned long long>(output.st_dev) + c.deviceOffset) + ':'
        + QByteArray::number(static_cast<unsigned long long>(output.st_ino) + c.inodeOffset)
        + c.suffix;
}

class JournalTest : public ::testing::TestWithParam<JournalCase>
{
protected:
    void TearDown() override { qunsetenv("JOURNAL_STREAM"); }
};

// The lines go where a person reads them, a terminal, a pipe or a file, and not to the journal,
// where systemd puts the standard output of a program that the desktop started.
TEST_P(JournalTest, DiagnosticLinesStayOutOfTheJournalOnly)
{
    const JournalCase &c = GetParam();
    StdoutCapture output;
    struct stat status;
    ASSERT_EQ(::fstat(STDOUT_FILENO, &status), 0);
    qunsetenv("JOURNAL_STREAM");
    if (c.set)
        qputenv("JOURNAL_STREAM", journalStream(c, status));
    EXPECT_EQ(isJournalStream(STDOUT_FILENO), !c.written);
    writeDiagnostic(QStringLiteral("looks like we need to reflow"));
    EXPECT_EQ(output.text(), c.written ? "looks like we need to reflow\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Streams, JournalTest,
    ::testing::Values(JournalCase { "Unset", false, nullptr, 0, 0, "", true },
        JournalCase { "TheStandardOutput", true, nullptr, 0, 0, "", false },
        // Inherited by a program that a terminal of the session started.
        JournalCase { "AnotherInode", true, nullptr, 0, 1, "", true },
        JournalCase { "AnotherDevice", true, nullptr, 1, 0, "", true },
        JournalCase { "TrailingText", true, nullptr, 0, 0, "x", true },
        JournalCase { "Empty", true, "", 0, 0, "", true }),
    caseName);

} // namespace
