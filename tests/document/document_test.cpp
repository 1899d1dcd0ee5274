// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "document/document.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "fixtures.h"
#include "printers.h"
#include "recovery/recoveryfile.h"
#include "recovery/recoveryfilekeeper.h"
#include "recovery/recoveryfilestore.h"
#include "scratchfilesystem.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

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

    // The document's bytes in its one recovery file.
    QByteArray recoveryFileData()
    {
        const QStringList ids = store.ids();
        RecoveryFile file;
        if (ids.size() != 1 || !store.read(ids.first(), file).ok())
            return {};
        return file.documentData;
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
    RecoveryFileStore store { dir.filePath("recovery") };
    Document document { &store };
};

TEST_F(DocumentTest, EditsReachTheRecoveryFileWithinTheDelayAndASaveRemovesIt)
{
    type("x");
    EXPECT_TRUE(store.ids().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return recoveryFileData() == documentFile("- one\n- two\n- three", "tx"); },
        RecoveryFileKeeper::writeDelayMs + 3000));
    EXPECT_TRUE(succeeded(document.save(path)));
    store.waitForWrites();
    EXPECT_TRUE(store.ids().isEmpty());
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
    ASSERT_TRUE(succeeded(document.save(dir.filePath("other.quillfold"))));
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
    // Nothing calls checkFile() here: the wait runs the event loop, and the document must notice
    // the change by itself.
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
    // The edit has to come first, since an unmodified document would take over the other program's
    // text.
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
    EXPECT_TRUE(succeeded(document.save(path)));
    EXPECT_FALSE(document.isModified());
    EXPECT_TRUE(document.window()->notice().isEmpty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), documentFile("- one\n- two\n- three", "t"));
}

TEST_F(DocumentTest, AFileDeletedElsewhereIsWrittenAnewAsPrivateAsItWas)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions before = QFile::permissions(path);
    ASSERT_TRUE(document.read(path).ok());
    QFile::remove(path);
    EXPECT_EQ(document.checkFile(), FileMonitor::State::Missing);
    ASSERT_TRUE(succeeded(document.save(path)));
    EXPECT_EQ(QFile::permissions(path), before);
}

TEST_F(DocumentTest, TheTextOfAFileDeletedAfterASaveGoesToARecoveryFile)
{
    type("x");
    ASSERT_TRUE(succeeded(document.save(path)));
    QFile::remove(path);
    EXPECT_EQ(document.checkFile(), FileMonitor::State::Missing);
    document.recoveryFile()->write();
    store.waitForWrites();
    EXPECT_EQ(recoveryFileData(), documentFile("- one\n- two\n- three", "tx"));
}

TEST_F(DocumentTest, OpeningOrSavingRemovesALeftoverTemporaryFileOfItsOwn)
{
    const QString leftover = dir.filePath(".day.quillfold.Ab12Cd.quillfold-save");
    const QString usersOwn = writeFile(dir.filePath("day.quillfold.backup"), "mine");
    writeFile(leftover, "cut short");
    ASSERT_TRUE(document.read(path).ok());
    EXPECT_FALSE(QFile::exists(leftover));
    writeFile(leftover, "cut short");
    type("x");
    ASSERT_TRUE(succeeded(document.save(path)));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(usersOwn));
}

// The document's file as a recovered document finds it, and what its notice then says.
struct FileAtRecovery
{
    const char *name;
    QByteArray fileNow;
    const char *notice;

    friend void PrintTo(const FileAtRecovery &c, std::ostream *out) { *out << c.name; }
};

class DocumentRecoverTest : public DocumentTest,
                            public ::testing::WithParamInterface<FileAtRecovery>
{};

TEST_P(DocumentRecoverTest, RecoveredTextsAreModifiedAndTheFileIsLeftAlone)
{
    const QByteArray recovered = documentFile("- one", "new", "notes");
    const FileFingerprint known
        = FileFingerprint::of(path, documentFile("- one\n- two\n- three", "t"));
    writeFile(path, GetParam().fileNow);
    Document recovering(&store);
    recovering.recover("id", { path, known, recovered, RecoveryFile::Status::Whole, {} });
    recovering.makeWindow(&settings);
    EXPECT_EQ(recovering.content()->fileData(), recovered);
    EXPECT_TRUE(recovering.isModified());
    EXPECT_EQ(recovering.filePath(), path);
    const QString notice = recovering.window()->notice();
    EXPECT_TRUE(*GetParam().notice ? notice.contains(GetParam().notice) : notice.isEmpty())
        << notice.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), GetParam().fileNow);
}

INSTANTIATE_TEST_SUITE_P(Files, DocumentRecoverTest,
    ::testing::Values(
        FileAtRecovery { "unchanged", documentFile("- one\n- two\n- three", "t"), "" },
        FileAtRecovery {
            "changedSince", documentFile("- elsewhere"), "changed by another program" }),
    [](const ::testing::TestParamInfo<FileAtRecovery> &info) { return info.param.name; });

TEST(DocumentRecoveryFileTest, ARecoveryFileThatCannotBeWrittenIsNoticedUntilAWriteSucceeds)
{
    ScratchFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    writeFile(disk.filePath("filler"), QByteArray(64 * 1024, 'f'));
    RecoveryFileStore store(disk.filePath("recovery"));
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    Document document(&store);
    document.makeWindow(&settings);
    const auto notice = [&] { return document.window()->notice(); };
    QTextCursor(document.content()->todoString()).insertText("typed");
    document.recoveryFile()->write();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice().isEmpty(); }, 5000));
    EXPECT_TRUE(notice().contains("Your unsaved edits to “Untitled” cannot be kept in a recovery "
                                  "file: No space left on device"))
        << notice().toStdString();
    EXPECT_TRUE(document.recoveryFile()->hasUnkeptEdits());

    QFile::remove(disk.filePath("filler"));
    QTextCursor(document.content()->todoString()).insertText("!");
    document.recoveryFile()->write();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice().isEmpty(); }, 5000))
        << notice().toStdString();
    EXPECT_FALSE(document.recoveryFile()->hasUnkeptEdits());
}

} // namespace

namespace {

// Declared ahead because the two types need each other: a change takes the test, and the test has
// the change as its parameter.
class OutsideChangeTest;

/// How another program changes the document's file; gives the last whole document it wrote.
struct OutsideChange
{
    const char *name;
    QByteArray (*change)(OutsideChangeTest &test);

    // GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of
    // the struct.
    friend void PrintTo(const OutsideChange &change, std::ostream *out) { *out << change.name; }
};

// The three ways of another program's changes that a watch easily misses, and a file that comes
// back as it was. An unmodified document ends showing the file's last whole document each time.
class OutsideChangeTest : public DocumentTest, public ::testing::WithParamInterface<OutsideChange>
{
public:
    void SetUp() override
    {
        // The base must run first, as it makes the window that is shown next.
        DocumentTest::SetUp();
        document.window()->show();
    }

    // For the changes, which are no members of the test.
    QString filePath() const { return path; }
    Document &shownDocument() { return document; }
    void replace(const QByteArray &bytes) { replaceFile(bytes); }

    // Runs the event loop for up to 10 seconds, so that file events and timers are handled while
    // it waits. It returns at once if the notice is already there.
    bool noticeContains(const char *text)
    {
        return QTest::qWaitFor([&] { return document.window()->notice().contains(text); }, 10000);
    }
};

// About 1.5 MB, each line starting with its name and number.
QByteArray largeDocument(const QString &name)
{
    const QString words(100, u'w');
    QStringList doing;
    // A line such as "- first 12999 " with 100 letters and a line feed takes 115 bytes; 13,000 of
    // them make about 1.5 MB.
    for (int line = 0; line < 13'000; ++line)
        doing += QStringLiteral("- %1 %2 %3").arg(name).arg(line).arg(words);
    return documentFile(doing.join(u'\n'), "t");
}

// Gives the text without its list marker: "- one" in the file is "one" here.
QString firstDoingLine(Document &document)
{
    return document.content()->doingString()->firstBlock().text();
}

// Cut to nothing, then written in two steps, the first cut in the middle of a character. The
// watch sees each step: the second waits until the first is reported, so that the version
// between them is tested whatever the watch's pace.
QByteArray writtenInPlaceInSteps(OutsideChangeTest &test)
{
    const QByteArray last = documentFile("- zéro\n- one", "written in steps");
    QFile file(test.filePath());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_TRUE(test.noticeContains("cannot be read"));
    EXPECT_EQ(firstDoingLine(test.shownDocument()), "one");
    EXPECT_FALSE(test.shownDocument().isModified());
    // "- z" and the first of the two bytes of "é".
    file.write(last.left(4));
    file.flush();
    EXPECT_TRUE(test.noticeContains("cannot be read: not valid UTF-8 at byte 3"));
    EXPECT_EQ(firstDoingLine(test.shownDocument()), "one");
    EXPECT_FALSE(test.shownDocument().isModified());
    file.write(last.mid(4));
    file.close();
    return last;
}

// Two versions of a large document renamed over it, the second while the first is read in.
// Once that reload is done, the file system alone must tell that the file is another one than
// the one read, whatever events come.
QByteArray renamedTwiceDuringAReload(OutsideChangeTest &test)
{
    QTextDocument *doing = test.shownDocument().content()->doingString();
    const QByteArray second = largeDocument("second");
    std::optional<FileMonitor::State> afterReload;
    // The connection and the single shot below both end with this object. It is declared after
    // afterReload and so destroyed before it, which keeps the lambdas from using a variable that
    // is gone.
    QObject reloading;
    QObject::connect(doing, &QTextDocument::contentsChanged, &reloading, [&] {
        // Acts only once, at the first change that shows the first version. An empty afterReload
        // means that this has not happened yet.
        if (afterReload || !doing->firstBlock().text().startsWith("first 0 "))
            return;
        // Set before the file is replaced, to close the guard above. The value is one that the
        // final check rejects, so a single shot that never runs is a failure.
        afterReload = FileMonitor::State::Unchanged;
        test.replace(second);
        // The zero timer puts the check off until control is back in the event loop, instead of
        // making it in the middle of the reload that sent this signal.
        QTimer::singleShot(0, &reloading, [&] { afterReload = test.shownDocument().checkFile(); });
    });
    test.replace(largeDocument("first"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return doing->firstBlock().text().startsWith("second 0 "); }, 30000));
    EXPECT_EQ(afterReload, FileMonitor::State::Changed);
    return second;
}

// Deleted, so that the document is marked modified, and written anew. Meanwhile the Doing text
// tells of a change that is no edit of the user's, as a change of formats alone may.
QByteArray writtenAgain(OutsideChangeTest &test, const QByteArray &bytes)
{
    QFile::remove(test.filePath());
    // The deletion must be noticed before the file comes back, or the test would cover no more
    // than an ordinary change.
    EXPECT_TRUE(test.noticeContains("moved or deleted by another program. Save writes it anew."));
    EXPECT_TRUE(test.shownDocument().isModified());
    QSignalSpy edits(
        test.shownDocument().content()->doingString(), &QTextDocument::contentsChanged);
    // Sent by hand with the text untouched. A document that took this signal alone for an edit
    // would keep its own text and never show the file's.
    emit test.shownDocument().content()->doingString()->contentsChanged();
    EXPECT_FALSE(edits.isEmpty());
    writeFile(test.filePath(), bytes);
    return bytes;
}

QByteArray deletedThenWrittenAgain(OutsideChangeTest &test)
{
    // Other text than was loaded, so clearing the modified mark is not enough: the document must
    // read the file.
    return writtenAgain(test, documentFile("- back\n- in 25m", "t"));
}

QByteArray deletedThenWrittenAsBefore(OutsideChangeTest &test)
{
    // The same bytes as SetUp() wrote, so the text has no difference to show; the mark and the
    // notice must still go.
    return writtenAgain(test, documentFile("- one\n- two\n- three", "t"));
}

TEST_P(OutsideChangeTest, AnUnmodifiedDocumentEndsShowingTheFilesLastWholeDocument)
{
    const QByteArray last = GetParam().change(*this);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return document.window()->notice().isEmpty() && document.content()->fileData() == last;
        },
        30000));
    // Repeats what was waited for, so that after a timeout the failure shows which part is wrong
    // and its value.
    EXPECT_EQ(document.content()->fileData(), last);
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.window()->isWindowModified());
    EXPECT_EQ(document.window()->notice(), "");
    // Read last to show that the document did not write over the other program's bytes.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), last);
}

// GoogleTest puts these names into the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Changes, OutsideChangeTest,
    ::testing::Values(OutsideChange { "inPlaceInSteps", writtenInPlaceInSteps },
        OutsideChange { "twoRenamesDuringAReload", renamedTwiceDuringAReload },
        OutsideChange { "deletedThenWrittenAgain", deletedThenWrittenAgain },
        OutsideChange { "deletedThenWrittenAsBefore", deletedThenWrittenAsBefore }),
    [](const ::testing::TestParamInfo<OutsideChange> &info) { return info.param.name; });

TEST_F(DocumentTest, EditsTypedWhileTheFileIsMissingStayWhenItComesBack)
{
    QFile::remove(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return document.window()->notice().contains("moved or deleted"); }, 10000));
    // Unlike the bare signal in writtenAgain(), this is a real edit. It makes the returning file
    // bring a notice where an unedited document would reload.
    type("x");
    writeFile(path, documentFile("- elsewhere"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return document.window()->notice().contains("Your changes here are not saved"); },
        10000));
    EXPECT_EQ(document.content()->fileData(), documentFile("- one\n- two\n- three", "tx"));
    EXPECT_TRUE(document.isModified());
}

} // namespace
