// SPDX-License-Identifier: MIT
#include "app/appdelegate.h"
#include "app/startrequest.h"
#include "content/content.h"
#include "document/document.h"
#include "document/documentcontroller.h"
#include "document/fakeprompts.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/textview.h"
#include "fixtures.h"
#include "printers.h"
#include "recovery/recoveryfile.h"
#include "recovery/recoveryfilestore.h"
#include "scratchfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>

namespace {

// Checks which documents an application delegate opens at launch, which pane gets the focus, and
// what becomes of unsaved edits on a termination signal. The fixture builds a delegate on a
// temporary folder, its own settings file and prompts that record what they are told. A test first
// puts files, recent documents or journal entries in place, then launches, as the launch is what
// reads them. The delegate holds pointers to the settings and prompts, so it is declared after
// them and destroyed before them.
class AppDelegateTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        return writeFile(dir.filePath(name), bytes);
    }

    // Paths of the open documents in the controller's order. An untitled document counts as an
    // empty string, so a list of one empty string means one untitled document, not none.
    QStringList openFiles() const
    {
        QStringList files;
        for (const Document *document : delegate.documentController()->documents())
            files.append(document->filePath());
        return files;
    }

    QTemporaryDir dir;
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    DataHome dataHome { dir.path() };
    FakePrompts prompts;
    int crashReportingStarts = 0;
    AppDelegate delegate { &settings, &prompts,
        [this](const QSettings &) { ++crashReportingStarts; } };
};

// A start: the files on the command line and the recent documents, by name in the test's
// folder, of which only those in `existing` are there. An empty name is an untitled document.
struct StartCase
{
    const char *name;
    QStringList files;
    QStringList recent;
    QStringList existing;
    QStringList opened;
    QStringList reported;
    QStringList recentAfter;

    friend void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }
};

class AppDelegateStartTest : public AppDelegateTest, public ::testing::WithParamInterface<StartCase>
{
protected:
    QStringList paths(const QStringList &names) const
    {
        QStringList paths;
        for (const QString &name : names)
            paths.append(name.isEmpty() ? QString() : dir.filePath(name));
        return paths;
    }
};

TEST_P(AppDelegateStartTest, OpensTheFilesGivenElseTheMostRecentElseAnUntitledDocument)
{
    const StartCase &c = GetParam();
    for (const QString &name : c.existing)
        write(name, documentFile("- " + name));
    settings.setValue("recentDocuments", paths(c.recent));

    delegate.applicationDidFinishLaunching(StartRequest { paths(c.files) });

    EXPECT_EQ(openFiles(), paths(c.opened));
    ASSERT_EQ(prompts.errors.size(), c.reported.size()) << prompts.errors.join('\n').toStdString();
    for (qsizetype i = 0; i < c.reported.size(); ++i)
        EXPECT_TRUE(prompts.errors[i].contains(dir.filePath(c.reported[i])))
            << prompts.errors[i].toStdString();
    EXPECT_EQ(delegate.documentController()->recentDocuments(), paths(c.recentAfter));
    EXPECT_EQ(crashReportingStarts, 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, AppDelegateStartTest,
    ::testing::Values(
        StartCase { "WithoutFilesTheMostRecentDocumentReopens", {}, { "recent", "older" },
            { "recent", "older" }, { "recent" }, {}, { "recent", "older" } },
        StartCase { "AMissingRecentDocumentGivesAnUntitledOneQuietlyAndStaysRecent", {},
            { "gone", "older" }, { "older" }, { "" }, {}, { "gone", "older" } },
        StartCase { "AFileGivenAtStartThatIsMissingIsStillReported", { "gone" }, {}, {}, { "" },
            { "gone" }, {} },
        StartCase { "WithNoRecentDocumentAnUntitledOneOpens", {}, {}, {}, { "" }, {}, {} },
        StartCase { "FilesGivenAreOpenedInsteadOfTheRecentOne", { "a" }, { "b" }, { "a", "b" },
            { "a" }, {}, { "a", "b" } }),
    caseName);

TEST_F(AppDelegateTest, APaneGivenAtStartIsFocused)
{
    // The request has a pane but no files, so the pane applies to the untitled document that the
    // launch opens.
    delegate.applicationDidFinishLaunching(StartRequest { {}, Pane::Distractions });
    SingleWindowController *window = delegate.documentController()->documents().first()->window();
    EXPECT_EQ(window->focusWidget(), window->viewController()->textView(Pane::Distractions));
}

TEST_F(AppDelegateTest, ALaterStartOpensItsFilesAndFocusesItsPaneInEveryWindow)
{
    const QString a = write("a.quillfold", documentFile("- a"));
    const QString b = write("b.quillfold", documentFile("- b"));
    delegate.applicationDidFinishLaunching(StartRequest { { a } });
    // The second request adds b beside a. Its pane reaches the window of a as well, which had been
    // opened without one.
    delegate.openRequest(StartRequest { { b }, Pane::Todo });
    EXPECT_EQ(openFiles(), (QStringList { a, b }));
    for (const Document *document : delegate.documentController()->documents()) {
        SingleWindowController *window = document->window();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->focusWidget(), window->viewController()->textView(Pane::Todo));
    }
}

// As at login: the documents open with the hot keys claimed, and nothing shows until a hot key
// or a later start asks for the windows; a later start that is hidden too asks for none.
TEST_F(AppDelegateTest, AHiddenStartShowsNoWindowUntilAHotKeyOrALaterStart)
{
    const struct
    {
        const char *name;
        std::function<void(AppDelegate &)> bringForward;
    } cases[] = {
        { "hot key",
            [](AppDelegate &delegate) {
                delegate.documentController()->activatePane(Pane::Todo);
            } },
        { "later start", [](AppDelegate &delegate) { delegate.openRequest({}); } },
    };
    const QString recent = write("recent.quillfold", documentFile("- a"));
    const StartRequest hidden { {}, std::nullopt, {}, {}, true };
    for (const auto &c : cases) {
        QSettings settings(dir.filePath(QString("%1.ini").arg(c.name)), QSettings::IniFormat);
        settings.setValue("recentDocuments", QStringList { recent });
        AppDelegate delegate(&settings, &prompts, [](const QSettings &) {});
        delegate.applicationDidFinishLaunching(hidden);
        ASSERT_EQ(delegate.documentController()->documents().size(), 1) << c.name;
        SingleWindowController *window = delegate.documentController()->documents()[0]->window();
        EXPECT_FALSE(window->isVisible()) << c.name;
        // A second start at login, as of a desktop that starts programs twice.
        delegate.openRequest(hidden);
        EXPECT_FALSE(window->isVisible()) << c.name;

        c.bringForward(delegate);
        EXPECT_TRUE(window->isVisible()) << c.name;
        // Documents opened later show as usual.
        EXPECT_TRUE(
            delegate.documentController()->openUntitledDocumentAndDisplay()->window()->isVisible())
            << c.name;
    }
}

TEST_F(AppDelegateTest, RecoveredDocumentsOpenInsteadOfTheRecentOne)
{
    const QString recent = write("recent.quillfold", documentFile("- a"));
    settings.setValue("recentDocuments", QStringList { recent });
    const QString day = write("day.quillfold", documentFile("- d"));
    const FileSections typed = sectionsOf(documentFile("- d", "typed"));
    RecoveryFileStore *store = delegate.documentController()->recoveryFileStore();
    store->write("1", day, FileFingerprint::of(day, documentFile("- d")), snapshotOf(typed));
    store->waitForWrites();
    delegate.applicationDidFinishLaunching({});
    EXPECT_EQ(prompts.asked, QStringList { "day.quillfold" });
    EXPECT_EQ(openFiles(), QStringList { day });
    EXPECT_TRUE(delegate.documentController()->documents().first()->isModified());
}

TEST_F(AppDelegateTest, ATerminationSignalKeepsTheUnsavedEditsAndEndsTheEventLoop)
{
    delegate.applicationDidFinishLaunching({});
    Document *document = delegate.documentController()->documents().first();
    QTest::keyClicks(document->window()->viewController()->textView(Pane::Todo), "x");
    QTimer::singleShot(0, &delegate, [&] { delegate.terminate(SIGTERM); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    RecoveryFile file;
    const QStringList ids = delegate.documentController()->recoveryFileStore()->ids();
    ASSERT_EQ(ids.size(), 1);
    ASSERT_TRUE(
        succeeded(delegate.documentController()->recoveryFileStore()->read(ids.first(), file)));
    EXPECT_EQ(file.documentData, documentFile("", "x"));
}

// Another program may hold the recovery files, so none of them is offered, and no edit is
// written beside them.
TEST_F(AppDelegateTest, RefusedRecoveryFilesAreNeitherOfferedNorWritten)
{
    RecoveryFileStore *store = delegate.documentController()->recoveryFileStore();
    store->write("theirs", QString(), {}, snapshotOf({}));
    store->waitForWrites();
    delegate.refuseRecoveryFiles("the lock file cannot be taken");
    delegate.applicationDidFinishLaunching({});
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].endsWith("as the lock file cannot be taken."))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.asked.isEmpty());
    Document *document = delegate.documentController()->documents().first();
    QTest::keyClicks(document->window()->viewController()->textView(Pane::Todo), "x");
    EXPECT_FALSE(delegate.documentController()->writeRecoveryFiles());
    EXPECT_EQ(
        QDir(store->folder()).entryList(QDir::Files), QStringList { "theirs.quillfold-recovery" });
}

TEST(AppDelegateEndingTest, ATerminationSignalWithEditsThatCouldNotBeKeptLeavesTheProgramUp)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    const DataHome dataHome(dir.path());
    // A recovery folder that is a symbolic link is refused, so no edit can be kept.
    QTemporaryDir elsewhere;
    const QString folder = RecoveryFileStore::defaultFolder();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    FakePrompts prompts;
    AppDelegate delegate(&settings, &prompts, [](const QSettings &) {});
    delegate.applicationDidFinishLaunching({});
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("symbolic link")) << prompts.errors[0].toStdString();
    Document *document = delegate.documentController()->documents().first();
    QTest::keyClicks(document->window()->viewController()->textView(Pane::Todo), "x");

    // An exit on the signal would end the loop with 0 before the second exit.
    QTimer::singleShot(0, &delegate, [&] {
        delegate.terminate(SIGTERM);
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_TRUE(document->window()->notice().contains("cannot be kept in a recovery file"))
        << document->window()->notice().toStdString();
    // Nor does the end of the session go ahead without a word.
    EXPECT_FALSE(delegate.documentController()->commitData(false));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList());
}

// A home folder that a failing disk left read-only: the document opens all the same, and the
// start and the window say, in true words, that edits cannot be kept.
TEST(AppDelegateReadOnlyHomeTest, ADocumentOpensAndItsWindowSaysItsEditsCannotBeKept)
{
    QTemporaryDir dir;
    ScratchFileSystem home(64 * 1024);
    if (!home.isMounted())
        GTEST_SKIP() << home.whyNotMounted().toStdString();
    ASSERT_TRUE(home.makeReadOnly());
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    const DataHome dataHome(home.path());
    const QString file = writeFile(dir.filePath("day.quillfold"), documentFile("- a"));
    FakePrompts prompts;
    AppDelegate delegate(&settings, &prompts, [](const QSettings &) {});
    delegate.applicationDidFinishLaunching({ { file }, std::nullopt });
    ASSERT_EQ(delegate.documentController()->documents().size(), 1);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Unsaved edits cannot be kept in recovery files"))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(qt_error_string(EROFS)))
        << prompts.errors[0].toStdString();

    Document *document = delegate.documentController()->documents().first();
    QTest::keyClicks(document->window()->viewController()->textView(Pane::Todo), "x");
    EXPECT_FALSE(delegate.documentController()->writeRecoveryFiles());
    const auto notice = [document] { return document->window()->notice(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice().isEmpty(); }, 5000));
    EXPECT_TRUE(notice().contains("cannot be kept in a recovery file")) << notice().toStdString();
    EXPECT_TRUE(notice().contains(qt_error_string(EROFS))) << notice().toStdString();
}

} // namespace
