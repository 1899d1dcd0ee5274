// SPDX-License-Identifier: MIT
#include "document/recentdocuments.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class RecentDocumentsTest : public ::testing::Test
{
protected:
    // A window with the keyboard, so that a menu item's command runs at once.
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void fillMenu()
    {
        recent.fillMenu(&menu, [this](const QString &path) { opened.append(path); });
    }

    QStringList itemTexts() const
    {
        QStringList texts;
        for (const QAction *action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }

    QTemporaryDir dir;
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    RecentDocuments recent { &settings };
    QWidget window;
    QMenu menu { &window };
    QStringList opened;
};

TEST_F(RecentDocumentsTest, MenuListsTheDocumentsNewestFirstAboveClearMenu)
{
    recent.note("/home/a/one.quillfold");
    recent.note("/home/b/two.quillfold");
    fillMenu();
    fillMenu();
    const QStringList expected { "two.quillfold", "one.quillfold", "--", "Clear Menu" };
    EXPECT_EQ(itemTexts(), expected);
    EXPECT_EQ(menu.actions()[0]->toolTip(), "/home/b/two.quillfold");
    EXPECT_EQ(menu.actions()[1]->toolTip(), "/home/a/one.quillfold");
    EXPECT_TRUE(menu.actions().last()->isEnabled());
}

TEST_F(RecentDocumentsTest, AnEmptyListGivesADisabledClearMenu)
{
    fillMenu();
    EXPECT_EQ(itemTexts(), QStringList({ "--", "Clear Menu" }));
    EXPECT_FALSE(menu.actions().last()->isEnabled());
}

TEST_F(RecentDocumentsTest, AnItemOpensItsPathAndClearMenuEmptiesTheList)
{
    recent.note("/home/a/one.quillfold");
    recent.note("/home/b/two.quillfold");
    fillMenu();
    menu.actions()[1]->trigger();
    EXPECT_EQ(opened, QStringList { "/home/a/one.quillfold" });
    menu.actions().last()->trigger();
    EXPECT_TRUE(recent.paths().isEmpty());
    EXPECT_FALSE(settings.contains("recentDocuments"));
}

TEST_F(RecentDocumentsTest, ForgettingAPathNotInTheListWritesNothing)
{
    recent.forget("/home/a/one.quillfold");
    EXPECT_FALSE(settings.contains("recentDocuments"));
    recent.note("/home/a/one.quillfold");
    recent.forget("/home/b/two.quillfold");
    EXPECT_EQ(recent.paths(), QStringList { "/home/a/one.quillfold" });
}

} // namespace
