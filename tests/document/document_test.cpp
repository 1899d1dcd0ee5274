// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "document/document.h"
#include "document/recoveryjournal.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "fixtures.h"
#include "printers.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(path, documentFile("- one\n- two\n- three", "t"));
        ASSERT_TRUE(document.read(path).ok());
        document.makeWindow(&settings);
    }

    // Types at the end of the Todo pane, as a key press would.
    void type(const QString &text)
    {
        QTextCursor cursor(document.content()->todoString());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }

    QByteArray journalData()
    {
        const QStringList ids = journal.ids();
        JournalEntry entry;
        if (ids.size() != 1 || !journal.read(ids.first(), entry).isEmpty())
            return {};
        return entry.documentData;
    }

    // Another program replaces the file by a rename.
    void replaceFile(const QByteArray &bytes)
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("day.quillfold");
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    RecoveryJournal journal { dir.filePath("recovery") };
    Document document { &journal };
};

TEST_F(DocumentTest, EditsReachTheRecoveryFileWithinTheDelayAndASaveRemovesIt)
{
    type("x");
    EXPECT_TRUE(journal.ids().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return journalData() == documentFile("- one\n- two\n- three", "tx"); },
        Document::journalDelayMs + 3000));
    EXPECT_EQ(document.save(path), "");
    journal.waitForWrites();
    EXPECT_TRUE(journal.ids().isEmpty());
}

TEST_F(DocumentTest, TheTitleShowsTheTimeLeftBeforeTheNameAndKeepsTheModifiedMark)
{
    SingleWindowController *window = document.window();
    window->show();
    // The title as the window manager gets it, the modified mark put in.
    const auto shownTitle = [window] { return window->windowHandle()->title(); };
    EXPECT_EQ(shownTitle(), "day.quillfold");
    document.setTimeLeft("24:59");
    EXPECT_EQ(shownTitle(), "24:59 – day.quillfold");
    type("x");
    EXPECT_EQ(shownTitle(), "24:59 – day.quillfold*");
    ASSERT_EQ(document.save(dir.filePath("other.quillfold")), "");
    EXPECT_EQ(shownTitle(), "24:59 – other.quillfold");
    document.setTimeLeft("120:00");
    EXPECT_EQ(shownTitle(), "120:00 – other.quillfold");
    document.setTimeLeft("");
    EXPECT_EQ(shownTitle(), "other.quillfold");
}

TEST_F(DocumentTest, AnUnmodifiedDocumentReloadsAChangedFileKeepingItsCarets)
{
    SingleViewController *view = document.window()->viewController();
    view->setCaretPositions({ { 2, 3 }, { 0, 1 }, { 0, 0 } });
    QSignalSpy reloaded(document.content()->doingString(), &QTextDocument::contentsChanged);
    replaceFile(documentFile("- zero\n- one\n- 2", "tu"));
    ASSERT_TRUE(reloaded.wait(5000));
    EXPECT_EQ(document.content()->fileData(), documentFile("- zero\n- one\n- 2", "tu"));
    EXPECT_FALSE(document.isModified());
    const QList<CaretPosition> carets = view->caretPositions();
    EXPECT_EQ(carets[0].line, 2);
    EXPECT_EQ(carets[0].column, 1);
    EXPECT_EQ(carets[1].column, 1);
    EXPECT_TRUE(document.window()->notice().isEmpty());
}

TEST_F(DocumentTest, AModifiedDocumentKeepsItsTextAndSaysTheFileChanged)
{
    type("x");
    replaceFile(documentFile("- other"));
    EXPECT_EQ(document.checkFile(), FileMonitor::State::Changed);
    EXPECT_EQ(document.content()->fileData(), documentFile("- one\n- two\n- three", "tx"));
    EXPECT_TRUE(document.window()->notice().contains("changed by another program"));
}

TEST_F(DocumentTest, ADeletedFileLeavesTheDocumentModifiedAndSaveWritesItAnew)
{
    QFile::remove(path);
    EXPECT_EQ(document.checkFile(), FileMonitor::State::Missing);
    EXPECT_TRUE(document.isModified());
    EXPECT_TRUE(document.window()->notice().contains("moved or deleted"));
    EXPECT_EQ(document.save(path), "");
    EXPECT_FALSE(document.isModified());
    EXPECT_TRUE(document.window()->notice().isEmpty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), documentFile("- one\n- two\n- three", "t"));
}

TEST_F(DocumentTest, RecoveredTextsAreModifiedAndTheFileIsLeftAlone)
{
    const QByteArray recovered = documentFile("- one", "new", "notes");
    const FileFingerprint known
        = FileFingerprint::of(path, documentFile("- one\n- two\n- three", "t"));
    struct Case
    {
        const char *name;
        QByteArray fileNow;
        const char *notice;
    };
    for (const Case &c :
        { Case { "unchanged", documentFile("- one\n- two\n- three", "t"), "" },
            Case { "changed since", documentFile("- elsewhere"), "changed by another program" } }) {
        writeFile(path, c.fileNow);
        Document recovering(&journal);
        recovering.recover("id", { path, known, recovered });
        recovering.makeWindow(&settings);
        EXPECT_EQ(recovering.content()->fileData(), recovered) << c.name;
        EXPECT_TRUE(recovering.isModified()) << c.name;
        EXPECT_EQ(recovering.filePath(), path) << c.name;
        const QString notice = recovering.window()->notice();
        EXPECT_TRUE(*c.notice ? notice.contains(c.notice) : notice.isEmpty()) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.fileNow) << c.name;
    }
}

} // namespace
