// SPDX-License-Identifier: MIT
#include "editors/textview.h"
#include "englishspelling.h"
#include "spelling/panespelling.h"
#include "spelling/spellingmenu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

QStringList twoEnglishDictionaries()
{
    return { QStringLiteral("en_GB"), QStringLiteral("en_US") };
}

class SpellingMenuTest : public ::testing::Test
{
protected:
    // The Spelling menu as it opens.
    QMenu *opened(SpellChecker &checker)
    {
        auto *spellingMenu = new SpellingMenu(&editMenu, &checker);
        emit spellingMenu->menu()->aboutToShow();
        return spellingMenu->menu();
    }

    QAction *checkItem(QMenu *menu)
    {
        return menu->findChild<QAction *>(QStringLiteral("checkSpellingAction"));
    }

    EnglishSpelling spelling;
    QMenu editMenu;
};

TEST_F(SpellingMenuTest, joinsTheEditMenu)
{
    const auto checker = spelling.start();
    QMenu *menu = opened(*checker);
    EXPECT_EQ(editMenu.actions().last(), menu->menuAction());
    EXPECT_EQ(menu->title(), QStringLiteral("&Spelling"));
}

TEST_F(SpellingMenuTest, checkingWhileTypingIsOnAtFirstAndRemembered)
{
    const auto checker = spelling.start();
    QAction *check = checkItem(opened(*checker));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isCheckable());
    EXPECT_TRUE(check->isChecked());
    check->trigger();
    EXPECT_FALSE(checker->isEnabled());
    const auto restarted = spelling.start();
    EXPECT_FALSE(checkItem(opened(*restarted))->isChecked());
}

TEST_F(SpellingMenuTest, listsTheInstalledLanguagesWithTheChosenOneChecked)
{
    const auto checker = spelling.start(&twoEnglishDictionaries);
    QMenu *languages = opened(*checker)->findChild<QMenu *>(QStringLiteral("spellingLanguageMenu"));
    ASSERT_NE(languages, nullptr);
    QStringList names;
    QStringList checked;
    for (QAction *item : languages->actions()) {
        names.append(item->text());
        if (item->isChecked())
            checked.append(item->data().toString());
    }
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("English (United Kingdom)"),
            QStringLiteral("English (United States)") }));
    EXPECT_EQ(checked, QStringList { QStringLiteral("en_US") });
    EXPECT_EQ(opened(*checker)->findChild<QAction *>(QStringLiteral("spellingNotice")), nullptr);
}

TEST_F(SpellingMenuTest, choosingALanguageIsRemembered)
{
    const auto checker = spelling.start(&twoEnglishDictionaries);
    QMenu *languages = opened(*checker)->findChild<QMenu *>(QStringLiteral("spellingLanguageMenu"));
    ASSERT_NE(languages, nullptr);
    languages->actions().first()->trigger();
    EXPECT_EQ(checker->language(), QStringLiteral("en_GB"));
    EXPECT_EQ(spelling.settings.value(spellingLanguageKey).toString(), QStringLiteral("en_GB"));
    EXPECT_TRUE(waitUntilLoaded(*checker));
}

TEST_F(SpellingMenuTest, saysSoWhenNoDictionaryIsInstalledAndUnderlinesNothing)
{
    const auto checker = spelling.start([] { return QStringList(); });
    QMenu *menu = opened(*checker);
    auto *notice = menu->findChild<QAction *>(QStringLiteral("spellingNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("No Spelling Dictionary Installed"));
    EXPECT_FALSE(notice->isEnabled());
    EXPECT_TRUE(menu->actions().contains(notice));
    EXPECT_FALSE(menu->actions().contains(
        menu->findChild<QMenu *>(QStringLiteral("spellingLanguageMenu"))->menuAction()));

    TextView pane;
    new PaneSpelling(&pane, checker.get());
    pane.setPlainText(QStringLiteral("Plase call the printr"));
    pane.resize(400, 200);
    const QImage page = pane.viewport()->grab().toImage();
    for (int row = 0; row < page.height(); ++row) {
        for (int column = 0; column < page.width(); ++column) {
            const QColor c = page.pixelColor(column, row);
            ASSERT_FALSE(c.red() > 180 && c.green() < 90 && c.blue() < 90) << column << "," << row;
        }
    }
}

} // namespace
