// SPDX-License-Identifier: MIT
#include "caret.h"
#include "content/content.h"
#include "editors/textview.h"
#include "editors/zoom.h"
#include "fixtures.h"
#include "printers.h"
#include "text/textformat.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class ZoomTest : public ::testing::Test
{
protected:
    QString settingsPath() const { return dir.filePath("settings.ini"); }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings
        = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
    Zoom *zoom = Zoom::of(settings.get());
};

TEST_F(ZoomTest, StepsThroughTheUsualSizesWithinTheLimits)
{
    QSignalSpy changed(zoom, &Zoom::factorChanged);
    QList<int> sizes;
    for (int i = 0; i < 6; ++i) {
        zoom->zoomOut();
        sizes.append(zoom->percent());
    }
    zoom->reset();
    for (int i = 0; i < 12; ++i) {
        zoom->zoomIn();
        sizes.append(zoom->percent());
    }
    EXPECT_EQ(sizes,
        (QList<int> {
            90, 80, 67, 50, 50, 50, 110, 125, 150, 175, 200, 250, 300, 300, 300, 300, 300, 300 }));
    EXPECT_EQ(changed.count(), 4 + 1 + 7);
    EXPECT_EQ(changed.last().first().toReal(), 3.0);
    EXPECT_EQ(Zoom::of(settings.get()), zoom);
}

TEST_F(ZoomTest, TheWheelStepsByTheNotchAndSmallTurnsAddUp)
{
    zoom->turnWheel(60);
    EXPECT_EQ(zoom->percent(), 100);
    zoom->turnWheel(60);
    EXPECT_EQ(zoom->percent(), 110);
    zoom->turnWheel(-360);
    EXPECT_EQ(zoom->percent(), 80);
}

TEST_F(ZoomTest, IsKeptAcrossARestart)
{
    zoom->zoomIn();
    zoom->zoomIn();
    settings.reset();
    QSettings restarted(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(Zoom::of(&restarted)->percent(), 125);
}

// What another start reads from the settings, as it was stored there.
struct StoredCase
{
    const char *name;
    QVariant stored;
    int percent;
};

using StoredZoomTest = ::testing::TestWithParam<StoredCase>;

TEST_P(StoredZoomTest, IsReadWithinTheLimits)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    settings.setValue(zoomKey, GetParam().stored);
    EXPECT_EQ(Zoom::of(&settings)->percent(), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredZoomTest,
    ::testing::Values(StoredCase { "BetweenSteps", 120, 120 }, StoredCase { "TooLarge", 1000, 300 },
        StoredCase { "TooSmall", 10, 50 }, StoredCase { "NotANumber", "large", 100 }),
    caseName);

// Every pane that follows the zoom shows its text at the zoom's size; the documents, their undo
// histories and the file they make stay as they were.
TEST_F(ZoomTest, ViewsFollowItWithoutChangingTheirDocuments)
{
    Content content("- a\n    - b", "x", "notes");
    const QByteArray file = content.fileData();
    TextView doing;
    TextView notes;
    doing.attachDocument(content.doingString());
    notes.attachDocument(content.distractionsString());
    doing.setZoom(zoom);
    notes.setZoom(zoom);
    zoom->zoomIn();
    for (const TextView *view : { &doing, &notes }) {
        EXPECT_DOUBLE_EQ(
            view->document()->defaultFont().pointSizeF(), paneFont().pointSizeF() * 1.1);
        EXPECT_FALSE(view->document()->isModified());
        EXPECT_FALSE(view->document()->isUndoAvailable());
    }
    EXPECT_EQ(content.fileData(), file);

    TextView later;
    later.setZoom(zoom);
    later.attachDocument(content.todoString());
    EXPECT_DOUBLE_EQ(later.document()->defaultFont().pointSizeF(), paneFont().pointSizeF() * 1.1);
}

TEST_F(ZoomTest, CtrlAndTheWheelZoomTheView)
{
    TextView view;
    view.setZoom(zoom);
    const auto turn = [&](Qt::KeyboardModifiers modifiers) {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    };
    turn(Qt::ControlModifier);
    EXPECT_EQ(zoom->percent(), 110);
    turn(Qt::NoModifier);
    EXPECT_EQ(zoom->percent(), 110);
}

TEST_F(ZoomTest, TheCaretStaysInSight)
{
    Content content("", "", QStringLiteral("a line of the notes\n").repeated(200) + "end");
    TextView view;
    view.attachDocument(content.distractionsString());
    view.setZoom(zoom);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    const auto caretShown = [&] { return view.viewport()->rect().contains(view.cursorRect()); };
    ASSERT_TRUE(QTest::qWaitFor(caretShown, 5000));
    for (int i = 0; i < 4; ++i)
        zoom->zoomIn();
    EXPECT_TRUE(QTest::qWaitFor(caretShown, 5000));
    for (int i = 0; i < 8; ++i)
        zoom->zoomOut();
    EXPECT_TRUE(QTest::qWaitFor(caretShown, 5000));
}

} // namespace
