// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/doingtextview.h"
#include "find/findbar.h"
#include "fixtures.h"
#include "printers.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Doing "Plan the week" (0), "Read the plan" (14, completed), "Call the planner" (28).
const QString doing
    = QStringLiteral("- Plan the week\n    - ~~Read the plan~~\n- Call the planner");
const QString todo = QStringLiteral("~~water the plan~~\nPlan the garden");
const QString distractions = QStringLiteral("a plan, a plan");

constexpr int searchDeadline = 60'000;

class FindBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(content.readFileData(documentFile(doing, todo, distractions)).ok());
        window.viewController()->setRepresentedObject(&content);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    TextView *pane(Pane pane) const { return window.viewController()->textView(pane); }
    FindBar *bar() const { return window.findChild<FindBar *>(); }
    QLineEdit *field(int row) const { return bar()->findChildren<QLineEdit *>().at(row); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.windowHandle(), Qt::Key(key), modifiers);
    }

    // Types a query into the bar opened on `on`, with the caret at the start of that pane.
    void find(Pane on, const QString &text, bool matchCase = false, bool wholeWords = false)
    {
        window.viewController()->focusPane(on);
        pane(on)->moveCursor(QTextCursor::Start);
        press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(bar()->isVisible());
        bar()->findChildren<QCheckBox *>().at(0)->setChecked(matchCase);
        bar()->findChildren<QCheckBox *>().at(1)->setChecked(wholeWords);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }

    // Waits for the answers of every search under way, the count's included.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return !bar()->searching() && !bar()->status().contains("Counting")
                    && !bar()->status().contains("Replacing");
            },
            searchDeadline));
    }

    TextRange selection(Pane of) const
    {
        const QTextCursor cursor = pane(of)->textCursor();
        return { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
    }

    QTemporaryDir dir;
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    Content content { "", "", "" };
    SingleWindowController window { &settings };
};

struct FindCase
{
    const char *name;
    Pane pane;
    QString text;
    bool matchCase;
    bool wholeWords;
    // Pressed after typing: F3 or Shift+F3, each waited for.
    QList<QKeyCombination> keys;
    TextRange selected;
    QString status;
};

class FindTest : public FindBarTest, public ::testing::WithParamInterface<FindCase>
{};

TEST_P(FindTest, SelectsTheMatchAndCountsThem)
{
    const FindCase &c = GetParam();
    find(c.pane, c.text, c.matchCase, c.wholeWords);
    for (const QKeyCombination key : c.keys) {
        press(key.key(), key.keyboardModifiers());
        settle();
    }
    EXPECT_EQ(selection(c.pane), c.selected);
    EXPECT_EQ(bar()->status(), c.status);
}

const QKeyCombination next(Qt::Key_F3);
const QKeyCombination previous(Qt::SHIFT | Qt::Key_F3);

INSTANTIATE_TEST_SUITE_P(Queries, FindTest,
    ::testing::Values(
        FindCase { "IgnoresCase", Pane::Doing, "plan", false, false, {}, { 0, 4 }, "3 matches" },
        FindCase { "MatchesCase", Pane::Doing, "plan", true, false, {}, { 23, 4 }, "2 matches" },
        FindCase {
            "WholeWords", Pane::Doing, "plan", false, true, { next }, { 23, 4 }, "2 matches" },
        FindCase { "NoMatch", Pane::Doing, "garden", false, false, {}, { 0, 0 }, "No matches" },
        FindCase { "NextWithCtrlG", Pane::Doing, "plan", false, false,
            { QKeyCombination(Qt::CTRL | Qt::Key_G) }, { 23, 4 }, "3 matches" },
        FindCase { "WrapsToTheStart", Pane::Doing, "plan", false, false, { next, next, next },
            { 0, 4 }, "3 matches · Wrapped to the start" },
        FindCase { "WrapsToTheEnd", Pane::Doing, "plan", false, false, { previous }, { 37, 4 },
            "3 matches · Wrapped to the end" },
        FindCase {
            "InACompletedLine", Pane::Todo, "the plan", false, false, {}, { 6, 8 }, "1 match" },
        FindCase { "InAnotherPane", Pane::Distractions, "plan", false, false, { next }, { 10, 4 },
            "2 matches" }),
    caseName);

// Text typed after a completed item's text is not struck out: a match reaches across the mark.
TEST_F(FindBarTest, AMatchReachesAcrossACompletionMark)
{
    QTextCursor cursor(content.todoString()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(" now", completionFormat(false));
    find(Pane::Todo, "plan now");
    EXPECT_EQ(selection(Pane::Todo), (TextRange { 10, 8 }));
    EXPECT_EQ(bar()->status(), "1 match");
}

TEST_F(FindBarTest, EveryMatchInSightIsHighlighted)
{
    find(Pane::Distractions, "plan");
    const QImage shown = pane(Pane::Distractions)->viewport()->grab().toImage();
    bar()->closeBar();
    const QImage plain = pane(Pane::Distractions)->viewport()->grab().toImage();
    EXPECT_NE(shown, plain);
}

// The places of the highlights are kept between paints; an edit moves them as a fresh search would.
TEST_F(FindBarTest, HighlightsFollowAnEdit)
{
    find(Pane::Distractions, "plan");
    QWidget *viewport = pane(Pane::Distractions)->viewport();
    const QImage before = viewport->grab().toImage();
    // As long as before, so that only the text tells the two apart.
    QTextCursor edit(content.distractionsString());
    edit.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 6);
    edit.insertText("plan a");
    const QImage edited = viewport->grab().toImage();
    bar()->findChildren<QCheckBox *>().at(0)->setChecked(true);
    bar()->findChildren<QCheckBox *>().at(0)->setChecked(false);
    EXPECT_NE(edited, before);
    EXPECT_EQ(edited, viewport->grab().toImage());
}

struct ReplaceAllCase
{
    const char *name;
    Pane pane;
    QString text;
    QString replacement;
    QByteArray replaced;
};

class ReplaceAllTest : public FindBarTest, public ::testing::WithParamInterface<ReplaceAllCase>
{};

TEST_P(ReplaceAllTest, IsOneUndoStepOfThePane)
{
    const ReplaceAllCase &c = GetParam();
    const QByteArray before = content.fileData();
    find(c.pane, c.text);
    press(Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(field(1), c.replacement);
    bar()->replaceAll();
    settle();
    EXPECT_EQ(content.fileData(), c.replaced);
    EXPECT_TRUE(bar()->status().startsWith("No matches · Replaced"))
        << bar()->status().toStdString();
    auto *doingView = static_cast<DoingTextView *>(pane(Pane::Doing));
    const DoingContent model = doingView->content();
    doingView->rebuildLines();
    EXPECT_EQ(model.lines(), doingView->content().lines());
    press(Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), pane(c.pane));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(content.fileData(), before);
}

INSTANTIATE_TEST_SUITE_P(Panes, ReplaceAllTest,
    ::testing::Values(
        ReplaceAllCase { "DoingKeepsItsCompletedLine", Pane::Doing, "Read the plan", "Skim it",
            documentFile(
                "- Plan the week\n    - ~~Skim it~~\n- Call the planner", todo, distractions) },
        ReplaceAllCase { "Todo", Pane::Todo, "plan", "seed",
            documentFile(doing, "~~water the seed~~\nseed the garden", distractions) },
        ReplaceAllCase { "Distractions", Pane::Distractions, "plan", "idea",
            documentFile(doing, todo, "a idea, a idea") }),
    caseName);

TEST_F(FindBarTest, ReplaceReplacesTheSelectedMatchAndGoesToTheNext)
{
    find(Pane::Distractions, "plan");
    press(Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(field(1), "map");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(verbatimText(*content.distractionsString()), "a map, a plan");
    EXPECT_EQ(selection(Pane::Distractions), (TextRange { 9, 4 }));
}

// A replacement goes through the Doing pane's repair as typing does: one that holds a line feed
// adds a line, which the model reads.
TEST_F(FindBarTest, AReplacementThatAddsALineKeepsTheDoingModelInStep)
{
    find(Pane::Doing, "week");
    press(Qt::Key_H, Qt::ControlModifier);
    field(1)->setText("week\nnext");
    bar()->replaceAll();
    settle();
    auto *doingView = static_cast<DoingTextView *>(pane(Pane::Doing));
    const DoingContent model = doingView->content();
    doingView->rebuildLines();
    EXPECT_EQ(model.lines(), doingView->content().lines());
    EXPECT_EQ(model.lines().size(), 4);
}

TEST_F(FindBarTest, EscClosesTheBarAndGivesTheFocusBackToThePane)
{
    QSignalSpy hide(pane(Pane::Todo), &TextView::hideRequested);
    find(Pane::Todo, "plan");
    press(Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), pane(Pane::Todo));
    EXPECT_EQ(hide.count(), 0);
    press(Qt::Key_Escape);
    EXPECT_EQ(hide.count(), 1);
}

TEST_F(FindBarTest, CtrlFFromTheBarMovesToTheNextPane)
{
    find(Pane::Doing, "plan");
    for (const Pane next : { Pane::Todo, Pane::Distractions, Pane::Doing }) {
        press(Qt::Key_F, Qt::ControlModifier);
        settle();
        EXPECT_EQ(bar()->pane(), pane(next));
        EXPECT_TRUE(bar()->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(FindBarTest, OpensWithTheSelectedText)
{
    QTextCursor cursor(content.todoString()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    pane(Pane::Todo)->setTextCursor(cursor);
    window.viewController()->focusPane(Pane::Todo);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(bar()->query().text, "Plan");
}

// The search runs away from the window's thread: the answer comes after the request has
// returned, and one for a text that has changed since is dropped and asked for again.
TEST_F(FindBarTest, ALargePaneIsSearchedWithoutHoldingTheWindow)
{
    // Paragraphs of a few thousand characters: as many bytes in fewer lines keep the view's
    // scroll to the match quick in a build with sanitizers.
    const QString paragraph = QStringLiteral("a plan, the train and the tea. ").repeated(130);
    FileSections sections;
    sections.distractions = (paragraph + u'\n').repeated(15'700) + QStringLiteral("the needle");
    ASSERT_GT(encodeFile(sections).size(), 60 * 1024 * 1024);
    ASSERT_TRUE(content.readFileData(encodeFile(sections)).ok());
    TextView *view = pane(Pane::Distractions);
    window.viewController()->focusPane(Pane::Distractions);
    view->moveCursor(QTextCursor::Start);
    press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(field(0), "needle");
    EXPECT_TRUE(bar()->searching());
    EXPECT_EQ(selection(Pane::Distractions), (TextRange { 0, 0 }));
    QList<TextRange> selected;
    QObject::connect(view, &QTextEdit::selectionChanged, view,
        [&] { selected.append(selection(Pane::Distractions)); });
    QTextCursor(content.distractionsString()).insertText("x");
    const TextRange needle { content.distractionsString()->characterCount() - 1 - 6, 6 };
    const auto found = [&] { return selection(Pane::Distractions) == needle; };
    ASSERT_TRUE(QTest::qWaitFor(found, searchDeadline));
    settle();
    EXPECT_EQ(bar()->status(), "1 match");
    EXPECT_FALSE(selected.contains(TextRange { needle.location - 1, 6 }))
        << "an answer for the text before the edit was shown";
}

} // namespace
