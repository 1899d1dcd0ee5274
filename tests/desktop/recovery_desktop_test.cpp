// SPDX-License-Identifier: MIT
// The real program keeps unsaved edits through a termination or a kill and offers them at the
// next start, and it notices when another program changes its document's file.
#include "desktopsession.h"
#include "desktoptest.h"
#include "fixtures.h"
#include "printers.h"
#include "scratchfilesystem.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int deadlineMs = 10000;

// The name of quillfold's message boxes.
const QString messageBoxName = QStringLiteral("^Quillfold$");

// Rewrites the file as editors do: a new file renamed over the old one.
void rewriteAsAnotherProgram(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    file.write(bytes);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
}

// The document's bytes in a recovery file: all after the header line. The program may move the
// file aside while it is read.
QByteArray recoveredDocument(const QString &recoveryFile)
{
    const QByteArray bytes = bytesIfAny(recoveryFile).value_or(QByteArray());
    const qsizetype headerEnd = bytes.indexOf('\n');
    return headerEnd < 0 ? QByteArray() : bytes.sliced(headerEnd + 1);
}

// Waits until the window that has the focus shows this document name; the window manager's
// title may add the application's name after a dash.
void expectActiveWindow(DesktopSession &session, const QString &name)
{
    const auto shows = [&] {
        const QString title = session.activeWindowName();
        return title == name || title.startsWith(name + QStringLiteral(" — "));
    };
    EXPECT_TRUE(QTest::qWaitFor(shows, deadlineMs))
        << "the active window is " << session.activeWindowName().toStdString() << ", not "
        << name.toStdString();
}

void expectNoMessageBox(DesktopSession &session)
{
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return session.visibleWindows(messageBoxName).isEmpty(); }, deadlineMs))
        << "a message box stays open";
}

void expectFile(const QString &path, const QByteArray &expected)
{
    if (!QTest::qWaitFor([&] { return bytesIfAny(path) == expected; }, deadlineMs)) {
        EXPECT_EQ(readFile(path), expected);
    }
}

// Opens and closes the File menu: the menu shows only once every key typed before it has been
// handled, since the program takes its keys in order. An open menu has no WM_NAME, so the
// windows are counted by their class.
void waitUntilKeysAreHandled(DesktopSession &session)
{
    const auto windows = [&] {
        return session.xdotool({ "search", "--onlyvisible", "--classname", "quillfold" })
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    session.keys({ "alt+f" });
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows() == 2; }, deadlineMs))
        << "the File menu did not open";
    session.keys({ "Escape" });
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows() == 1; }, deadlineMs))
        << "the File menu did not close";
}

struct Ending
{
    const char *name;
    int signal;
    int exitCode;

    friend void PrintTo(const Ending &ending, std::ostream *os) { *os << ending.name; }
};

using RecoveryDesktop = DesktopTestWithParam<Ending>;

TEST_P(RecoveryDesktop, UnsavedEditsAreRecoveredAtTheNextStart)
{
    const Ending ending = GetParam();
    DesktopSession session;
    const QString path = session.copySample("day.quillfold");
    const QByteArray original = readFile(path);

    session.start({ path });
    session.activateWindow("day.quillfold");
    const QByteArray typed = session.typeADay();
    if (ending.signal == SIGKILL) {
        // Nothing runs at a kill: the edits are already in the recovery file, or lost.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList files = session.recoveryFiles();
                return files.size() == 1 && recoveredDocument(files.first()) == typed;
            },
            deadlineMs))
            << "recovery files: " << session.recoveryFiles().join(' ').toStdString();
    } else {
        waitUntilKeysAreHandled(session);
    }
    session.sendSignal(ending.signal);
    ASSERT_EQ(session.waitForExit(deadlineMs), ending.exitCode);
    EXPECT_EQ(readFile(path), original);
    ASSERT_EQ(session.recoveryFiles().size(), 1);

    session.start({ path });
    // The question comes before the document's window; Return takes the default, Recover.
    session.activateWindow(messageBoxName);
    session.keys({ "Return" });
    session.activateWindow("day.quillfold");
    expectActiveWindow(session, "day.quillfold*");
    session.keys({ "ctrl+s", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(readFile(path), typed);
    EXPECT_EQ(session.recoveryFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Endings, RecoveryDesktop,
    ::testing::Values(Ending { "Terminated", SIGTERM, 0 }, Ending { "Killed", SIGKILL, -1 }),
    caseName);

// What becomes of the recovery folder after the start: it fills up, or turns read-only.
struct Spoiling
{
    const char *name;
    bool (*spoil)(ScratchFileSystem &folder);

    friend void PrintTo(const Spoiling &spoiling, std::ostream *os) { *os << spoiling.name; }
};

using UnkeptEditsDesktop = DesktopTestWithParam<Spoiling>;

TEST_P(UnkeptEditsDesktop, ATerminationSignalDoesNotEndTheProgramWhileEditsCannotBeKept)
{
    DesktopSession session;
    const QString path = session.copySample("day.quillfold");
    const QByteArray original = readFile(path);
    ASSERT_TRUE(QDir().mkpath(session.recoveryFolder()));
    ScratchFileSystem folder(64 * 1024, session.recoveryFolder());
    if (!folder.isMounted())
        GTEST_SKIP() << folder.whyNotMounted().toStdString();

    session.start({ path });
    session.activateWindow("day.quillfold");
    ASSERT_TRUE(GetParam().spoil(folder));
    const QByteArray typed = session.typeADay();
    waitUntilKeysAreHandled(session);
    session.sendSignal(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return session.standardError().contains("not ending on signal"); }, deadlineMs))
        << session.standardError().toStdString();
    EXPECT_EQ(readFile(path), original);

    // Still there, with every key: the user saves and quits.
    session.activateWindow("day.quillfold");
    expectActiveWindow(session, "day.quillfold*");
    session.keys({ "ctrl+s", "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(readFile(path), typed);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnkeptEditsDesktop,
    ::testing::Values(Spoiling { "Full",
                          [](ScratchFileSystem &folder) {
                              QFile filler(folder.filePath("filler"));
                              return filler.open(QIODevice::WriteOnly)
                                  && filler.write(QByteArray(64 * 1024, 'f')) > 0 && filler.flush();
                          } },
        Spoiling { "ReadOnly", [](ScratchFileSystem &folder) { return folder.makeReadOnly(); } }),
    caseName);

using ChangedFileDesktop = DesktopTest;

TEST_F(ChangedFileDesktop, AnotherProgramsChangeIsReloadedOrOverwrittenOnlyWhenAsked)
{
    DesktopSession session;
    const QString path = session.copySample("day.quillfold");
    session.start({ path });
    session.activateWindow("day.quillfold");

    // Unmodified, the window takes the other program's text by itself.
    rewriteAsAnotherProgram(
        path, documentFile("- Plan the week", "Water the plants", "Look up the weather"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return session.standardError().contains("reloaded"); }, deadlineMs))
        << "no reload in the log";
    session.keys({ "ctrl+3", "ctrl+End" });
    session.type("!");
    session.keys({ "ctrl+s" });
    expectFile(path, documentFile("- Plan the week", "Water the plants", "Look up the weather!"));
    expectActiveWindow(session, "day.quillfold");

    // Modified, saving asks first; Cancel (Escape) leaves the other program's file alone.
    session.type("?");
    expectActiveWindow(session, "day.quillfold*");
    const QByteArray theirs
        = documentFile("- Plan the month", "Water the garden", "Look up the forecast");
    rewriteAsAnotherProgram(path, theirs);
    session.keys({ "ctrl+s" });
    session.activateWindow(messageBoxName);
    session.keys({ "Escape" });
    expectNoMessageBox(session);
    EXPECT_EQ(readFile(path), theirs);
    expectActiveWindow(session, "day.quillfold*");

    // Overwrite is one step back from the default button, Cancel.
    session.keys({ "ctrl+s" });
    session.activateWindow(messageBoxName);
    session.keys({ "shift+Tab", "space" });
    expectNoMessageBox(session);
    expectFile(path, documentFile("- Plan the week", "Water the plants", "Look up the weather!?"));
    expectActiveWindow(session, "day.quillfold");
    session.keys({ "ctrl+q" });
    EXPECT_EQ(session.waitForExit(), 0);
}

} // namespace
