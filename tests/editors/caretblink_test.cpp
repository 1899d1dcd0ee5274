// SPDX-License-Identifier: MIT
#include "editors/caretblink.h"
#include "editors/textview.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QInputMethodEvent>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Upper limit for the waits that pass it. qWaitFor returns as soon as its condition holds, so only
// a wait that fails takes the whole five seconds.
constexpr int deadlineMs = 5000;

// Every timer that the view and the objects it owns run.
qsizetype runningTimers(QObject &view)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // registeredTimers() knows only the timers of the one object it is given, so the view is
    // counted by itself and then every descendant, which findChildren() collects at all depths.
    qsizetype count = dispatcher->registeredTimers(&view).size();
    for (QObject *child : view.findChildren<QObject *>())
        count += dispatcher->registeredTimers(child).size();
    return count;
}

// Whether the caret is painted where it stands: some pixel of its rectangle is not the page.
bool caretShown(QTextEdit &view)
{
    const QImage page = view.viewport()->grab().toImage();
    const QColor base = view.palette().color(QPalette::Base);
    // The grab and cursorRect() both use viewport coordinates. The intersection keeps pixelColor()
    // inside the image; if nothing is left of it, the loops do not run and the caret counts as not
    // shown.
    const QRect caret = view.cursorRect() & page.rect();
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        for (int x = caret.left(); x <= caret.right(); ++x) {
            // A glyph inside the rectangle would count as well, so the tests ask this while the
            // view has no text.
            if (page.pixelColor(x, y) != base)
                return true;
        }
    }
    return false;
}

// Counts the blinks of a view's caret: the timer events of the text control behind it.
class BlinkCounter : public QObject
{
public:
    explicit BlinkCounter(QTextEdit &view)
    {
        // The control's class is private to Qt, so it is found by its class name among the direct
        // children. It has to exist already when the counter is built.
        for (QObject *child : view.findChildren<QObject *>(Qt::FindDirectChildrenOnly)) {
            if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0)
                child->installEventFilter(this);
        }
    }

    int blinks = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        blinks += event->type() == QEvent::Timer;
        // False lets the event go on to the control, which blinks as it would without the counter.
        return false;
    }
};

class CaretBlinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An application's own flash time, short enough for a blink every 20 ms.
        QGuiApplication::styleHints()->setCursorFlashTime(40);
        // About fifteen blinks of 20 ms fit into this time, so blinks() can see its two before the
        // timers stop.
        blink.setIdleTime(300ms);
        view.resize(300, 200);
    }

    // The style hints belong to the whole application and outlive the fixture. A negative value
    // brings back the platform's own flash time.
    void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(-1); }

    void showFocused()
    {
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.hasFocus(); }, deadlineMs));
    }

    bool blinks()
    {
        // Starting from zero leaves out earlier blinks, so the two that are awaited happen after
        // the call.
        counter.blinks = 0;
        return QTest::qWaitFor([&] { return counter.blinks >= 2; }, deadlineMs);
    }

    bool stopsTimers()
    {
        // The wait runs the event loop, which the idle time needs to pass. Zero covers every
        // object below the view, the CaretBlink included, not just the control that blinks.
        return QTest::qWaitFor([&] { return runningTimers(view) == 0; }, deadlineMs);
    }

    TextView view;
    // The members depend on their order: the view is built first, then its CaretBlink is looked up
    // and the counter attaches to its text control.
    CaretBlink &blink = *view.findChild<CaretBlink *>();
    BlinkCounter counter { view };
};

TEST_F(CaretBlinkTest, StopsBlinkingAfterTheIdleTimeWithTheCaretShown)
{
    showFocused();
    EXPECT_TRUE(blinks());
    EXPECT_TRUE(stopsTimers());
    EXPECT_TRUE(caretShown(view));
    // The blinking has to stop for this view alone: the application's flash time is still the 40
    // from SetUp().
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 40);
}

TEST_F(CaretBlinkTest, InputStartsTheBlinkingAgain)
{
    const QPoint inside(20, 10);
    const struct
    {
        const char *name;
        std::function<void(TextView &)> input;
    } inputs[] = {
        { "key", [](TextView &v) { QTest::keyClick(&v, Qt::Key_A); } },
        { "click",
            [&](TextView &v) { QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, inside); } },
        { "drag",
            [&](TextView &v) {
                // No button changes in this event, but the left one is held, which is how a move
                // during a drag arrives.
                QMouseEvent move(QEvent::MouseMove, inside, v.viewport()->mapToGlobal(inside),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(v.viewport(), &move);
            } },
        { "wheel",
            [&](TextView &v) {
                QWheelEvent wheel(inside, v.viewport()->mapToGlobal(inside), {}, { 0, -120 },
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(v.viewport(), &wheel);
            } },
        { "input method",
            [](TextView &v) {
                QInputMethodEvent typed;
                typed.setCommitString(QStringLiteral("é"));
                QApplication::sendEvent(&v, &typed);
            } },
    };
    showFocused();
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.name);
        // Each input has to find the caret at rest, or blinks left over from the input before it
        // would satisfy blinks().
        ASSERT_TRUE(stopsTimers());
        input.input(view);
        EXPECT_TRUE(blinks());
    }
    EXPECT_TRUE(stopsTimers());
}

TEST_F(CaretBlinkTest, MovingTheMouseWithoutAButtonLeavesTheCaretAtRest)
{
    showFocused();
    ASSERT_TRUE(stopsTimers());
    QTest::mouseMove(view.viewport(), QPoint(30, 30));
    QTest::mouseMove(view.viewport(), QPoint(60, 40));
    // Read at once and not through stopsTimers(), which would wait until a restarted blink had
    // come to rest again and so hide it.
    EXPECT_EQ(runningTimers(view), 0);
}

// Here and below the idle time is too long to stop anything: the window's state stops the timers.
TEST_F(CaretBlinkTest, AnInactiveWindowDoesNotBlinkUntilItIsActiveAgain)
{
    blink.setIdleTime(1h);
    showFocused();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(stopsTimers());
    // Activates the view's window again, taking the focus back from the other one.
    showFocused();
    EXPECT_TRUE(blinks());
}

TEST_F(CaretBlinkTest, AHiddenWindowDoesNotBlinkUntilItIsShownAgain)
{
    blink.setIdleTime(1h);
    showFocused();
    ASSERT_TRUE(blinks());
    view.hide();
    EXPECT_TRUE(stopsTimers());
    // The offscreen platform keeps a hidden window as its focus window, and so does not
    // activate it again when it is shown, as a desktop does: another window takes the focus.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    showFocused();
    EXPECT_TRUE(blinks());
}

TEST_F(CaretBlinkTest, ADesktopThatNeverBlinksGetsASteadyCaretAndNoTimer)
{
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    showFocused();
    EXPECT_TRUE(QTest::qWaitFor([&] { return caretShown(view); }, deadlineMs));
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(runningTimers(view), 0);
    // Nothing resets the counter in this test, so zero covers the view since the fixture was
    // built, the key included.
    EXPECT_EQ(counter.blinks, 0);
}

} // namespace
