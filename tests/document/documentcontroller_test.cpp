// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "countdown/countdown.h"
#include "document/document.h"
#include "document/documentcontroller.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/doingtextview.h"
#include "fakeprompts.h"
#include "fixtures.h"
#include "logcapture.h"
#include "printers.h"
#include "recovery/recoveryfile.h"
#include "recovery/recoveryfilestore.h"
#include "scratchfilesystem.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class DocumentControllerTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        return writeFile(dir.filePath(name), bytes);
    }

    // A file that cannot be opened fails the test but doesn't stop it: the read then yields no
    // bytes, so the caller's comparison usually fails as well.
    QByteArray read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void type(Document *document, const char *text)
    {
        QTest::keyClicks(document->window()->findChild<QWidget *>("todoTextView"), text);
    }

    // The documents' bytes in the recovery files, once the store has written them.
    QList<QByteArray> recoveryFiles()
    {
        RecoveryFileStore *store = controller.recoveryFileStore();
        store->waitForWrites();
        QList<QByteArray> data;
        for (const QString &id : store->ids()) {
            RecoveryFile file;
            EXPECT_TRUE(succeeded(store->read(id, file)));
            data.append(file.documentData);
        }
        return data;
    }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // settings and the data home take their paths from it.
    QTemporaryDir dir;
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    DataHome dataHome { dir.path() };
    FakePrompts prompts;
    // Declared last, as it holds pointers to the settings and the prompts: it is built after them
    // and destroyed before them.
    DocumentController controller { &settings, &prompts };
};

TEST_F(DocumentControllerTest, OpeningAFileTwiceShowsOneWindow)
{
    const QString path = write("day.quillfold", fixture("sample.quillfold"));
    Document *first = controller.openDocument(path);
    ASSERT_NE(first, nullptr);
    // Hiding first makes the visibility check below meaningful: the second open has to show the
    // window again, not just return the document.
    controller.hideApplication();
    // The "/./" spells the same file differently, so comparing the raw path strings would open a
    // second window.
    EXPECT_EQ(controller.openDocument(dir.path() + "/./day.quillfold"), first);
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(first->window()->isVisible());
    EXPECT_EQ(first->content()->fileData(), fixture("sample.quillfold"));
}

TEST_F(DocumentControllerTest, RecentListIsNewestFirstCappedAndDropsWhatCannotOpen)
{
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths.append(write(QStringLiteral("d%1.quillfold").arg(i), documentFile("- a")));
    for (const QString &path : paths)
        controller.openDocument(path);
    // Reopening moves an entry to the front without duplicating it. After twelve opens the list
    // holds 11 down to 2, as 0 and 1 fell off the end of ten; then 5 moves ahead of 11.
    controller.openDocument(paths[5]);
    QStringList expected = { paths[5], paths[11], paths[10], paths[9], paths[8], paths[7], paths[6],
        paths[4], paths[3], paths[2] };
    EXPECT_EQ(controller.recentDocuments(), expected);

    // With its document closed, opening the removed file has to go to the disk and fail, rather
    // than bring an open window forward.
    controller.closeAllDocuments();
    QFile::remove(paths[11]);
    EXPECT_EQ(controller.openDocument(paths[11]), nullptr);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(paths[11]));
    // Only the entry that failed to open goes; the other nine keep their order.
    expected.removeOne(paths[11]);
    EXPECT_EQ(controller.recentDocuments(), expected);
    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocuments().isEmpty());
}

TEST_F(DocumentControllerTest, ARefusedFileOpensNothingAndSaysWhy)
{
    const struct
    {
        QByteArray bytes;
        // The byte offset counts from zero: "abc" fills 0 to 2, and 0xFF, which can never occur in
        // UTF-8, sits at 3.
        QString reason;
    } cases[] = { { "abc\xFF", "not valid UTF-8 at byte 3" },
        { "just text", "missing section separator" } };
    for (const auto &c : cases) {
        const QString path = write("bad.quillfold", c.bytes);
        // The prompts outlive each case, so the errors are cleared to let the count of one below
        // hold for this file alone.
        prompts.errors.clear();
        EXPECT_EQ(controller.openDocument(path), nullptr);
        EXPECT_TRUE(controller.documents().isEmpty());
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].contains(path)) << prompts.errors[0].toStdString();
        EXPECT_TRUE(prompts.errors[0].contains(c.reason)) << prompts.errors[0].toStdString();
        // Refusing a file must leave its bytes as they were.
        EXPECT_EQ(read(path), c.bytes);
    }
}

TEST_F(DocumentControllerTest, EditsMarkTheDocumentModifiedUntilSaved)
{
    const QString path = write("day.quillfold", documentFile("- a", "b"));
    Document *document = controller.openDocument(path);
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(document->window()->isWindowModified());
    type(document, "c");
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(document->window()->isWindowModified());
    // Only the start is compared, because Qt keeps the "[*]" placeholder for the modified mark in
    // the title.
    EXPECT_TRUE(document->window()->windowTitle().startsWith("day.quillfold"));
    ASSERT_TRUE(controller.saveDocument(document));
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(document->window()->isWindowModified());
    EXPECT_EQ(read(path), documentFile("- a", "cb"));
}

TEST_F(DocumentControllerTest, RevertAsksThenDropsTheChanges)
{
    const QString path = write("day.quillfold", documentFile("- a\n    - ~~b~~", "t"));
    Document *document = controller.openDocument(path);
    auto *doing = document->window()->findChild<DoingTextView *>("doingTextView");
    const auto *revert = document->window()->findChild<QAction *>("revertAction");
    EXPECT_FALSE(revert->isEnabled());
    type(document, "c");
    EXPECT_TRUE(revert->isEnabled());

    prompts.revert = false;
    controller.revertDocument(document);
    EXPECT_TRUE(document->isModified());
    prompts.revert = true;
    controller.revertDocument(document);
    EXPECT_EQ(prompts.asked, (QStringList { "day.quillfold", "day.quillfold" }));
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(document->window()->isWindowModified());
    EXPECT_FALSE(revert->isEnabled());
    EXPECT_EQ(document->content()->fileData(), documentFile("- a\n    - ~~b~~", "t"));
    EXPECT_EQ(doing->content().lines(), (QList<DoingLine> { { 0, false }, { 1, true } }));
}

TEST_F(DocumentControllerTest, AFailedSaveTellsWhyAndKeepsTheChanges)
{
    Document *document = controller.openUntitledDocumentAndDisplay();
    type(document, "c");
    // The parent folders don't exist, so the file cannot be created there.
    prompts.fileToSave = dir.filePath("missing/folder/day.quillfold");
    EXPECT_FALSE(controller.saveDocument(document));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(prompts.fileToSave));
    EXPECT_TRUE(document->isModified());
    // A failed save must not leave the chosen path on the document, which stays untitled.
    EXPECT_TRUE(document->filePath().isEmpty());
}

TEST_F(DocumentControllerTest, AnUntitledDocumentSavesWhereTheUserSays)
{
    Document *document = controller.openUntitledDocumentAndDisplay();
    EXPECT_TRUE(document->window()->isVisible());
    prompts.fileToSave = dir.filePath("new.quillfold");
    // Nothing was typed, yet an explicit save of an unmodified untitled document still asks for a
    // path and writes the file.
    ASSERT_TRUE(controller.saveDocument(document));
    EXPECT_EQ(read(prompts.fileToSave).size(), 136);
    EXPECT_EQ(controller.recentDocuments(), QStringList { prompts.fileToSave });
}

TEST_F(DocumentControllerTest, ClosingAsksAboutUnsavedChanges)
{
    const QString path = write("day.quillfold", documentFile("- a"));
    Document *document = controller.openDocument(path);
    type(document, "x");

    // Cancel must stop both ways of closing. Each call asks once, so the name is recorded twice
    // and the document stays open.
    prompts.answer = DocumentPrompts::Answer::Cancel;
    EXPECT_FALSE(controller.closeDocument(document));
    EXPECT_FALSE(controller.closeAllDocuments());
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(prompts.asked, (QStringList { "day.quillfold", "day.quillfold" }));

    prompts.answer = DocumentPrompts::Answer::Save;
    EXPECT_TRUE(controller.closeDocument(document));
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_EQ(read(path), documentFile("- a", "x"));

    // The earlier document is closed, so the pointer is replaced by the newly opened one before it
    // is used again.
    document = controller.openDocument(path);
    type(document, "y");
    prompts.answer = DocumentPrompts::Answer::Discard;
    EXPECT_TRUE(controller.closeAllDocuments());
    // The file still holds the "x" from the earlier save; the discarded "y" never reaches it.
    EXPECT_EQ(read(path), documentFile("- a", "x"));
}

TEST_F(DocumentControllerTest, EscInAnyPaneHidesEveryWindow)
{
    Document *first = controller.openUntitledDocumentAndDisplay();
    Document *second = controller.openUntitledDocumentAndDisplay();
    QTest::keyClick(first->window()->findChild<QWidget *>("distractionsTextView"), Qt::Key_Escape);
    EXPECT_FALSE(first->window()->isVisible());
    EXPECT_FALSE(second->window()->isVisible());
    // Escape only hides the windows: both documents stay open in the controller.
    EXPECT_EQ(controller.documents().size(), 2);
}

TEST_F(DocumentControllerTest, ActivatingAPaneShowsEveryWindowWithThatPaneFocused)
{
    const QList<Document *> documents { controller.openUntitledDocumentAndDisplay(),
        controller.openUntitledDocumentAndDisplay() };
    controller.hideApplication();
    // Capturing starts after the windows were opened and hidden, so the count below covers only
    // what activating the pane logs.
    const LogCapture log;
    controller.activatePane(Pane::Todo);
    for (Document *document : documents) {
        SingleWindowController *window = document->window();
        EXPECT_TRUE(window->isVisible());
        // This asks each window for its own focus widget, which holds for all of them at once,
        // although only one window can have the keyboard.
        EXPECT_EQ(window->focusWidget(), window->viewController()->textView(Pane::Todo));
    }
    // One line for each window: a second call for the same window would raise the count above 2.
    EXPECT_EQ(log.lines().count("Document::enableWindow invoked"), 2);
}

TEST_F(DocumentControllerTest, WithoutDesktopHotKeysTheShortcutsWindowNamesTheCommands)
{
    Document *document = controller.openUntitledDocumentAndDisplay();
    controller.registerHotKeys();
    const QList<Pane> all { Pane::Doing, Pane::Todo, Pane::Distractions };
    EXPECT_EQ(controller.unavailableHotKeys(), all);
    QDialog *window = nullptr;
    // The window opens after the menu command, in an event loop of its own.
    QObject::connect(document->window()->viewController(),
        &SingleViewController::keyboardShortcutsAboutToShow, [&] {
            QTimer::singleShot(0, [&] {
                window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                const auto *advice = window ? window->findChild<QLabel *>("advice") : nullptr;
                EXPECT_TRUE(advice && advice->text().contains("quillfold --pane todo"));
                if (window)
                    window->reject();
            });
        });
    document->window()->findChild<QAction *>("keyboardShortcutsAction")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window != nullptr; })) << "no shortcuts window";
}

TEST_F(DocumentControllerTest, QuitStopsAtTheFirstCancelAndClosesEachDocumentOnce)
{
    QSignalSpy lastClosed(&controller, &DocumentController::lastDocumentClosed);
    const QString first = write("first.quillfold", documentFile("- a"));
    const QString second = write("second.quillfold", documentFile("- b"));
    type(controller.openDocument(first), "x");
    Document *kept = controller.openDocument(second);
    type(kept, "y");
    // One answer for each question, in order: the first document is saved and closed, then the
    // second one cancels the quit.
    prompts.answers = { DocumentPrompts::Answer::Save, DocumentPrompts::Answer::Cancel };
    EXPECT_FALSE(controller.closeAllDocuments());
    // A cancelled quit doesn't bring back what was already closed: the first document is gone and
    // saved, and only the second remains.
    EXPECT_EQ(controller.documents(), QList<Document *> { kept });
    EXPECT_EQ(read(first), documentFile("- a", "x"));
    // One document is still open, so the signal that the last one closed must not have been sent.
    EXPECT_EQ(lastClosed.count(), 0);

    prompts.answer = DocumentPrompts::Answer::Discard;
    EXPECT_TRUE(controller.closeDocument(kept));
    // Closing an already closed document reports success but must not send the signal again, so
    // the count stays at 1.
    EXPECT_TRUE(controller.closeDocument(kept));
    EXPECT_EQ(lastClosed.count(), 1);
}

TEST_F(DocumentControllerTest, SaveAsAddsTheExtensionOnlyToANameWithout)
{
    // Only a dot followed by text in the file name itself counts as an extension. "day." gets the
    // extension without a second dot, "notes.v2" stays as typed, and the dot in "folder.d" doesn't
    // count for "plan".
    const struct
    {
        const char *typed;
        const char *written;
    } cases[] = {
        { "day", "day.quillfold" },
        { "day.", "day.quillfold" },
        { "day.quillfold", "day.quillfold" },
        { "day.txt", "day.txt" },
        { "notes.v2", "notes.v2" },
        { "folder.d/plan", "folder.d/plan.quillfold" },
    };
    // Saving doesn't create missing folders, so the folder of the last case has to exist
    // beforehand.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.d"));
    for (const auto &c : cases) {
        Document *document = controller.openUntitledDocumentAndDisplay();
        prompts.fileToSave = dir.filePath(c.typed);
        ASSERT_TRUE(controller.saveDocumentAs(document)) << c.typed;
        EXPECT_EQ(document->filePath(), dir.filePath(c.written)) << c.typed;
        EXPECT_EQ(read(dir.filePath(c.written)), document->content()->fileData()) << c.typed;
        controller.closeDocument(document);
        // Several cases write the same "day.quillfold". Left in place, it would make the next name
        // without an extension be refused, as an added extension must not overwrite a file.
        QFile::remove(dir.filePath(c.written));
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(DocumentControllerTest, SaveAsNeverOverwritesTheFileThatTheExtensionNames)
{
    const QString existing = write("day.quillfold", documentFile("- keep me"));
    Document *document = controller.openUntitledDocumentAndDisplay();
    // The user chose "day", so nobody agreed to replace "day.quillfold", the name that adding the
    // extension leads to.
    prompts.fileToSave = dir.filePath("day");
    EXPECT_FALSE(controller.saveDocumentAs(document));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(existing)) << prompts.errors[0].toStdString();
    EXPECT_EQ(read(existing), documentFile("- keep me"));
    // The refusal must not fall back to writing under the name without the extension either.
    EXPECT_FALSE(QFile::exists(dir.filePath("day")));
    EXPECT_TRUE(document->filePath().isEmpty());
}

TEST_F(DocumentControllerTest, ReopeningAMissingDocumentSaysNothingAndKeepsItsEntry)
{
    const QString path = write("day.quillfold", documentFile("- a"));
    controller.openDocument(path);
    controller.closeAllDocuments();
    QFile::remove(path);
    // Unlike an ordinary open, which reports a missing file and drops it from the recent list,
    // reopening returns null quietly and keeps the entry.
    EXPECT_EQ(controller.reopenDocument(path), nullptr);
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_EQ(controller.recentDocuments(), QStringList { path });
    // Once the file is back, the same path opens again with whatever the file now holds.
    writeFile(path, documentFile("- back"));
    Document *document = controller.reopenDocument(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->content()->fileData(), documentFile("- back"));
}

TEST_F(DocumentControllerTest, SaveAsOntoAFileOpenElsewhereIsRefused)
{
    const QString path = write("day.quillfold", documentFile("- a"));
    controller.openDocument(path);
    Document *other = controller.openUntitledDocumentAndDisplay();
    // Saving here would leave two documents writing to one file, so the save is refused and the
    // file keeps its bytes.
    prompts.fileToSave = path;
    EXPECT_FALSE(controller.saveDocumentAs(other));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("open in another window"));
    EXPECT_EQ(read(path), documentFile("- a"));
}

// Clicks the duration link of a Doing line, on the link's second character.
void clickDuration(Document *document, int line, const QString &duration)
{
    auto *doing = document->window()->findChild<DoingTextView *>("doingTextView");
    // The click needs a window that is on screen and laid out. A failed ASSERT returns only from
    // this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()));
    const QTextBlock block = doing->document()->findBlockByNumber(line);
    ASSERT_GE(block.text().indexOf(duration), 0) << duration.toStdString();
    QTextCursor onLink(doing->document());
    // One past the start puts the cursor between the first two characters. For "25m" that is
    // between 2 and 5, and the three pixels added below move the point onto the 5.
    onLink.setPosition(block.position() + block.text().indexOf(duration) + 1);
    const QPoint point = doing->cursorRect(onLink).center() + QPoint(3, 0);
    // The cursor rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the text view around it.
    QTest::mouseClick(doing->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

TEST_F(DocumentControllerTest, ClickingADurationStartsTheCountdownForItsTask)
{
    Document *document
        = controller.openDocument(write("day.quillfold", documentFile("- work 25m")));
    clickDuration(document, 0, "25m");
    // The countdown is shared and lives outside the fixture, so it is not rebuilt with the
    // fixture's own members.
    EXPECT_TRUE(sharedCountdown().isRunning());
    EXPECT_EQ(sharedCountdown().shownTime(), "25:00");
    EXPECT_EQ(sharedCountdown().currentItemName(), "work 25m");
}

// The offscreen platform has no tray, as stock GNOME has none.
TEST_F(DocumentControllerTest, WithoutATrayEveryWindowTitleShowsTheTimeLeft)
{
    Document *first = controller.openDocument(
        write("day.quillfold", documentFile("- plan\n    - ~~draft 25m~~\n- rest 1h")));
    // Collects the titles anew on each call, in the controller's document order, so each check
    // sees the current time and windows.
    const auto titles = [this] {
        QStringList titles;
        for (Document *document : controller.documents())
            titles.append(document->window()->windowTitle());
        return titles;
    };
    clickDuration(first, 1, "25m");
    EXPECT_EQ(sharedCountdown().currentItemName(), "draft 25m");
    EXPECT_EQ(titles(), QStringList { "25:00 – day.quillfold[*]" });
    controller.openUntitledDocumentAndDisplay();
    // A window opened while the countdown runs has to show the time left as well, not only the
    // windows present when it started.
    EXPECT_EQ(titles(), (QStringList { "25:00 – day.quillfold[*]", "25:00 – Untitled[*]" }));
    clickDuration(first, 2, "1h");
    EXPECT_EQ(sharedCountdown().currentItemName(), "rest 1h");
    // The second click replaces the running countdown in every title. An hour is shown as 60
    // minutes, not as 1:00:00.
    EXPECT_EQ(titles(), (QStringList { "60:00 – day.quillfold[*]", "60:00 – Untitled[*]" }));
}

TEST_F(DocumentControllerTest, BringingWindowsForwardKeepsThemMaximized)
{
    const auto hide = [](QWidget *window) { window->hide(); };
    const auto activatePane = [](DocumentController &c) { c.activatePane(Pane::Doing); };
    const auto showWindows = [](DocumentController &c) { c.showWindows(); };
    const struct
    {
        const char *name;
        // Each case pairs the state the window is put into with the call that must bring it
        // forward.
        std::function<void(QWidget *)> before;
        std::function<void(DocumentController &)> bringForward;
    } cases[] = {
        { "hidden, a pane activated", hide, activatePane },
        { "hidden, the windows shown", hide, showWindows },
        { "shown", [](QWidget *) {}, showWindows },
        { "minimized", [](QWidget *window) { window->showMinimized(); }, showWindows },
    };
    for (const auto &c : cases) {
        SingleWindowController *window = controller.openUntitledDocumentAndDisplay()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << c.name;
        // Documents open maximized. Without this precondition the check at the end would prove
        // nothing about keeping that state.
        ASSERT_TRUE(window->isMaximized()) << c.name;
        c.before(window);
        c.bringForward(controller);
        EXPECT_TRUE(window->isVisible()) << c.name;
        EXPECT_FALSE(window->isMinimized()) << c.name;
        EXPECT_TRUE(window->isMaximized()) << c.name;
        // Closes the window so that the next case acts on its own window alone.
        ASSERT_TRUE(controller.closeAllDocuments());
    }
}

TEST_F(DocumentControllerTest, AnUnmodifiedDocumentClosesWithoutAQuestion)
{
    controller.openUntitledDocumentAndDisplay();
    EXPECT_TRUE(controller.closeAllDocuments());
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(DocumentControllerTest, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    const QByteArray old = documentFile("- a");
    // More than the disk holds, in short lines that are quick to lay out.
    const QString large = QString(63, u'x').append(u'\n').repeated(2048);
    enum class Failure { FileSizeLimit, ReadOnlyFolder, FullDisk };
    for (const Failure failure :
        { Failure::FileSizeLimit, Failure::ReadOnlyFolder, Failure::FullDisk }) {
        ScratchFileSystem disk(64 * 1024);
        // A skip ends the whole test, not just this round. The full disk comes last, so the other
        // two failures have been checked by then.
        if (failure == Failure::FullDisk && !disk.isMounted())
            GTEST_SKIP() << "no full disk: " << disk.whyNotMounted().toStdString();
        const QString path = writeFile(disk.filePath("day.quillfold"), old);
        Document *document = controller.openDocument(path);
        ASSERT_NE(document, nullptr);
        QTextCursor(document->content()->distractionsString()).insertText(large);
        prompts.errors.clear();
        // Kept optional so that the limit exists only around the save: it starts just before and
        // is lifted before the file is read back.
        std::optional<FileSizeLimit> limit;
        if (failure == Failure::FileSizeLimit)
            limit.emplace(old.size() + 100);
        if (failure == Failure::ReadOnlyFolder) {
            // Made read-only only now, because the old file had to be written there first.
            ASSERT_TRUE(disk.makeReadOnly());
        }
        EXPECT_FALSE(controller.saveDocument(document)) << int(failure);
        limit.reset();
        EXPECT_EQ(read(path), old) << int(failure);
        EXPECT_TRUE(document->isModified()) << int(failure);
        ASSERT_EQ(prompts.errors.size(), 1) << int(failure);
        EXPECT_TRUE(prompts.errors[0].contains(path)) << prompts.errors[0].toStdString();
        // The failed save must not leave a temporary file next to the document.
        EXPECT_EQ(disk.entries(), QStringList { "day.quillfold" }) << int(failure);
        prompts.answer = DocumentPrompts::Answer::Discard;
        // The document is closed before the scratch disk goes out of scope at the end of the
        // round.
        controller.closeAllDocuments();
    }
}

TEST_F(DocumentControllerTest, HidingWritesTheUnsavedEditsAtOnce)
{
    Document *edited = controller.openDocument(write("day.quillfold", documentFile("- a")));
    controller.openUntitledDocumentAndDisplay();
    type(edited, "x");
    controller.hideApplication();
    EXPECT_EQ(recoveryFiles(), QList<QByteArray> { documentFile("- a", "x") });
}

// How a document's unsaved edits end without a recovery file.
struct Ending
{
    const char *name;
    void (*end)(DocumentController &controller, FakePrompts &prompts, Document *document);

    friend void PrintTo(const Ending &ending, std::ostream *out) { *out << ending.name; }
};

class DocumentControllerEndingTest : public DocumentControllerTest,
                                     public ::testing::WithParamInterface<Ending>
{};

TEST_P(DocumentControllerEndingTest, RemovesTheRecoveryFile)
{
    Document *document = controller.openDocument(write("day.quillfold", documentFile("- a")));
    type(document, "x");
    controller.writeRecoveryFiles();
    ASSERT_EQ(recoveryFiles().size(), 1);
    GetParam().end(controller, prompts, document);
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Endings, DocumentControllerEndingTest,
    ::testing::Values(Ending { "saving",
                          [](DocumentController &controller, FakePrompts &, Document *document) {
                              controller.saveDocument(document);
                          } },
        Ending { "discarding",
            [](DocumentController &controller, FakePrompts &prompts, Document *document) {
                prompts.answer = DocumentPrompts::Answer::Discard;
                controller.closeDocument(document);
            } },
        Ending { "reverting",
            [](DocumentController &controller, FakePrompts &, Document *document) {
                controller.revertDocument(document);
            } }),
    [](const ::testing::TestParamInfo<Ending> &info) { return info.param.name; });

TEST_F(DocumentControllerTest, QuitLeavesNoRecoveryFile)
{
    type(controller.openDocument(write("a.quillfold", documentFile("- a"))), "x");
    type(controller.openUntitledDocumentAndDisplay(), "y");
    controller.writeRecoveryFiles();
    ASSERT_EQ(recoveryFiles().size(), 2);
    prompts.fileToSave = dir.filePath("b.quillfold");
    prompts.answers = { DocumentPrompts::Answer::Save, DocumentPrompts::Answer::Save };
    EXPECT_TRUE(controller.closeAllDocuments());
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_F(DocumentControllerTest, RecoveryOffersEachDocumentAndOpensTheOnesTakenModified)
{
    const QString path = write("day.quillfold", documentFile("- a"));
    RecoveryFileStore *store = controller.recoveryFileStore();
    const FileSections recovered = sectionsOf(documentFile("- a", "typed"));
    store->write("1", path, FileFingerprint::of(path, documentFile("- a")), snapshotOf(recovered));
    store->write("2", QString(), {}, snapshotOf(recovered));
    store->waitForWrites();
    prompts.recover = true;
    controller.recoverDocuments();
    ASSERT_EQ(controller.documents().size(), 2);
    prompts.asked.sort();
    EXPECT_EQ(prompts.asked, (QStringList { "Untitled", "day.quillfold" }));
    QStringList paths;
    for (Document *document : controller.documents()) {
        EXPECT_TRUE(document->isModified());
        EXPECT_TRUE(document->window()->isWindowModified());
        EXPECT_EQ(document->content()->fileData(), documentFile("- a", "typed"));
        paths.append(document->filePath());
    }
    paths.sort();
    EXPECT_EQ(paths, (QStringList { QString(), path }));
    EXPECT_EQ(read(path), documentFile("- a"));
    // Recovered edits stay in their recovery files until saved or discarded.
    EXPECT_EQ(recoveryFiles().size(), 2);
}

TEST_F(DocumentControllerTest, SavingOverAFileChangedElsewhereAsksFirst)
{
    const QByteArray theirs = documentFile("- theirs");
    // Overwrite puts our edit in the file. Revert takes the other content into the document, and
    // the save still counts as not done. Cancel leaves the two different.
    const struct
    {
        DocumentPrompts::ChangedFileAnswer answer;
        bool saved;
        QByteArray file;
        QByteArray document;
    } cases[] = {
        { DocumentPrompts::ChangedFileAnswer::Overwrite, true, documentFile("- a", "x"),
            documentFile("- a", "x") },
        { DocumentPrompts::ChangedFileAnswer::Revert, false, theirs, theirs },
        { DocumentPrompts::ChangedFileAnswer::Cancel, false, theirs, documentFile("- a", "x") },
    };
    for (const auto &c : cases) {
        const QString path = write("day.quillfold", documentFile("- a"));
        Document *document = controller.openDocument(path);
        type(document, "x");
        // Committing replaces the file by renaming a new one over it, as many programs save, so
        // the path now leads to a different file.
        QSaveFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(theirs);
        ASSERT_TRUE(other.commit());
        // Questions from the previous round are dropped, so exactly one question must come from
        // this save.
        prompts.asked.clear();
        prompts.changedFileAnswer = c.answer;
        EXPECT_EQ(controller.saveDocument(document), c.saved);
        EXPECT_EQ(prompts.asked, QStringList { "day.quillfold" });
        EXPECT_EQ(read(path), c.file);
        EXPECT_EQ(document->content()->fileData(), c.document);
        // After Cancel the document is still modified, so closing it asks again and needs an
        // answer that lets it go.
        prompts.answer = DocumentPrompts::Answer::Discard;
        controller.closeAllDocuments();
    }
}

TEST_F(DocumentControllerTest, LogoutAsksToSaveOnlyWhenTheSessionAllowsIt)
{
    const QString path = write("day.quillfold", documentFile("- a"));
    Document *document = controller.openDocument(path);
    type(document, "x");

    EXPECT_TRUE(controller.commitData(false));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(recoveryFiles(), QList<QByteArray> { documentFile("- a", "x") });

    prompts.answer = DocumentPrompts::Answer::Cancel;
    EXPECT_FALSE(controller.commitData(true));
    EXPECT_EQ(recoveryFiles().size(), 1);

    prompts.answer = DocumentPrompts::Answer::Discard;
    EXPECT_TRUE(controller.commitData(true));
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(read(path), documentFile("- a"));

    type(document, "y");
    prompts.answer = DocumentPrompts::Answer::Save;
    EXPECT_TRUE(controller.commitData(true));
    EXPECT_EQ(read(path), documentFile("- a", "xy"));
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_EQ(prompts.asked.size(), 3);
}

} // namespace
