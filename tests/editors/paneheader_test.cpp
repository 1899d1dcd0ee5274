// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/paneheader.h"
#include "editors/textview.h"
#include "fixtures.h"
#include "printers.h"

#include <QImage>
#include <QPalette>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ThemeCase
{
    const char *name;
    QColor base;
    QColor text;
    QColor placeholder;
    QColor highlight;
};

QPalette paletteOf(const ThemeCase &theme)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Base, theme.base);
        palette.setColor(group, QPalette::Window, theme.base);
        palette.setColor(group, QPalette::Text, theme.text);
        palette.setColor(group, QPalette::WindowText, theme.text);
        palette.setColor(group, QPalette::PlaceholderText, theme.placeholder);
        palette.setColor(group, QPalette::Highlight, theme.highlight);
    }
    return palette;
}

int distance(QColor a, QColor b)
{
    return qMax(
        qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

// The pixels of `area` in the grab that are `colour`, or nearly.
int pixelsOf(const QImage &grab, const QRect &area, QColor colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += distance(grab.pixelColor(x, y), colour) <= 24;
    }
    return count;
}

class PaneHeaderTest : public ::testing::TestWithParam<ThemeCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(content.readFileData(documentFile("- a\n    - b", "x", "")).ok());
        window.viewController()->setRepresentedObject(&content);
        window.setPalette(paletteOf(GetParam()));
        window.resize(1200, 500);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    TextView *pane(Pane pane) { return window.viewController()->textView(pane); }

    // Where a pane's header shows in a grab of the window.
    QRect headerArea(Pane which)
    {
        const PaneHeader *header = pane(which)->header();
        return QRect(header->mapTo(&window, QPoint(0, 0)), header->size());
    }

    QTemporaryDir settingsDir;
    QSettings settings { settingsDir.filePath("settings.ini"), QSettings::IniFormat };
    Content content { "", "", "" };
    SingleWindowController window { &settings };
};

const QList<Pane> allPanes { Pane::Doing, Pane::Todo, Pane::Distractions };

// Each header names its pane above the text, whether the pane is empty or not; the pane with
// the focus has its name in the text colour over a line in the highlight colour, the others
// their names in the placeholder colour and no line.
TEST_P(PaneHeaderTest, NameEachPaneAndMarkTheOneWithTheFocus)
{
    const ThemeCase &theme = GetParam();
    const QStringList names { "Doing", "Todo", "Distractions" };
    for (const Pane focused : allPanes) {
        window.viewController()->focusPane(focused);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane(focused)->hasFocus(); }, 5000));
        const QImage grab = window.grab().toImage();
        for (const Pane each : allPanes) {
            const PaneHeader *header = pane(each)->header();
            const QRect area = headerArea(each);
            const bool marked = each == focused;
            EXPECT_EQ(header->name(), names[int(each)]);
            EXPECT_EQ(header->focusMarked(), marked);
            EXPECT_GE(area.height(), 60);
            EXPECT_LE(area.bottom(), pane(each)->viewport()->mapTo(&window, QPoint(0, 0)).y());
            const int markRow = area.bottom() - PaneHeader::markGap - 1;
            const QRect mark(area.left(), markRow, area.width(), 1);
            const int accent = pixelsOf(grab, mark, theme.highlight);
            if (marked)
                EXPECT_GT(accent, area.width() / 2) << names[int(each)].toStdString();
            else
                EXPECT_EQ(accent, 0) << names[int(each)].toStdString();
            const QRect nameArea(area.left(), area.top(), area.width(), markRow - area.top() - 1);
            EXPECT_GT(pixelsOf(grab, nameArea, marked ? theme.text : theme.placeholder), 10)
                << names[int(each)].toStdString() << " with the focus in "
                << names[int(focused)].toStdString();
        }
    }
}

// The Doing hint shows beside the name while the pane is empty, in place of text that the
// caret would sit on; it is never part of the text.
TEST_P(PaneHeaderTest, ShowTheHintOnlyWhileThePaneIsEmpty)
{
    const PaneHeader *doing = pane(Pane::Doing)->header();
    EXPECT_FALSE(doing->hint().isEmpty());
    EXPECT_FALSE(doing->hintShown());
    Content empty("", "", "");
    window.viewController()->setRepresentedObject(&empty);
    EXPECT_TRUE(doing->hintShown());
    EXPECT_TRUE(pane(Pane::Doing)->placeholderText().isEmpty());
    EXPECT_FALSE(pane(Pane::Todo)->header()->hintShown());
    QTest::keyClicks(pane(Pane::Doing), "task");
    EXPECT_FALSE(doing->hintShown());
    window.viewController()->setRepresentedObject(&content);
}

INSTANTIATE_TEST_SUITE_P(Themes, PaneHeaderTest,
    ::testing::Values(ThemeCase { "Light", QColor(255, 255, 255), QColor(0, 0, 0),
                          QColor(128, 128, 128), QColor(48, 140, 198) },
        ThemeCase { "Dark", QColor(35, 38, 41), QColor(239, 240, 241), QColor(150, 152, 154),
            QColor(61, 174, 233) }),
    caseName);

} // namespace
