// SPDX-License-Identifier: MIT
#include "controllerfixture.h"
#include "document/document.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/textview.h"
#include "printers.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WindowMenuTest : public ::testing::Test, protected ControllerFixture
{
protected:
    Document *open(const QString &name)
    {
        return controller.openDocument(writeFile(dir.filePath(name), documentFile("- a")));
    }

    /// The items of a window's Window menu as it opens, the checked one marked.
    static QStringList items(Document *document)
    {
        QMenu *menu = document->window()->windowMenu();
        emit menu->aboutToShow();
        QStringList items;
        for (const QAction *item : menu->actions())
            items.append(item->isChecked() ? item->text() + " (checked)" : item->text());
        return items;
    }
};

TEST_F(WindowMenuTest, ListsTheOpenWindowsWithItsOwnCheckedAndBringsTheChosenForward)
{
    Document *monday = open("monday.quillfold");
    Document *tuesday = open("tuesday.quillfold");
    QTest::keyClicks(tuesday->window()->viewController()->textView(Pane::Todo), "x");
    EXPECT_EQ(
        items(monday), (QStringList { "&1 monday.quillfold (checked)", "&2 tuesday.quillfold*" }));
    EXPECT_EQ(
        items(tuesday), (QStringList { "&1 monday.quillfold", "&2 tuesday.quillfold* (checked)" }));

    ASSERT_TRUE(QTest::qWaitForWindowActive(tuesday->window()));
    tuesday->window()->windowMenu()->actions().first()->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(monday->window()));

    ASSERT_TRUE(controller.closeDocument(monday));
    EXPECT_EQ(items(tuesday), (QStringList { "&1 tuesday.quillfold* (checked)" }));
}

// The first window fills the screen; each one after it opens a step down and to the right of
// the one opened before it, reaching to the bottom right of the screen, and past a quarter of
// the screen the steps start again.
TEST_F(WindowMenuTest, EachNewWindowOpensOverTheOneBeforeWhichStillShows)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QList<Document *> documents { controller.openUntitledDocumentAndDisplay() };
    EXPECT_TRUE(documents.first()->window()->isMaximized());
    const int steps = qMin(available.width(), available.height()) / 4 / 32;
    for (int i = 1; i <= steps + 1; ++i) {
        documents.append(controller.openUntitledDocumentAndDisplay());
        SingleWindowController *window = documents.last()->window();
        EXPECT_FALSE(window->isMaximized()) << i;
        const int step = i <= steps ? i : 1;
        EXPECT_EQ(window->frameGeometry(),
            QRect(available.topLeft() + QPoint(32, 32) * step, available.bottomRight()))
            << "window " << i;
    }
}

} // namespace
