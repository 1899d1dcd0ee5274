// SPDX-License-Identifier: MIT
#include "editors/doingtextview.h"
#include "editors/todotextview.h"
#include "englishspelling.h"
#include "spelling/panespelling.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Pixels of the spell-check underline's red in the view's grab, left of `x` and right of it.
std::pair<int, int> redPixels(TextView &view, int x)
{
    const QImage page = view.viewport()->grab().toImage();
    std::pair<int, int> red;
    for (int row = 0; row < page.height(); ++row) {
        for (int column = 0; column < page.width(); ++column) {
            const QColor c = page.pixelColor(column, row);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++(column < x ? red.first : red.second);
        }
    }
    return red;
}

// The point of the viewport on the middle of the characters from `position` on.
QPoint pointAt(TextView &view, int position)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    return view.cursorRect(cursor).center() + QPoint(3, 0);
}

// Opens the context menu at a position of the text, gives the menu to `use`, then closes it.
void withContextMenu(TextView &view, int position, const std::function<void(QMenu &)> &use)
{
    QMenu *shown = nullptr;
    const QMetaObject::Connection watch = QObject::connect(
        &view, &TextView::contextMenuRequested, [&](QMenu *menu) { shown = menu; });
    const QPoint point = pointAt(view, position);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(view.viewport(), &event);
    QObject::disconnect(watch);
    ASSERT_NE(shown, nullptr);
    use(*shown);
    shown->close();
}

QAction *itemNamed(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

struct PaneCase
{
    const char *name;
    std::function<TextView *()> make;
};

class PaneSpellingTest : public ::testing::TestWithParam<PaneCase>
{
protected:
    void SetUp() override
    {
        checker = spelling.start();
        ASSERT_EQ(checker->state(), SpellChecker::State::Ready);
        view.reset(GetParam().make());
        new PaneSpelling(view.get(), checker.get());
        view->attachDocument(&document);
        view->resize(600, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void setText(const QString &text)
    {
        QTextCursor cursor(&document);
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        document.clearUndoRedoStacks();
        document.setModified(false);
    }

    // Chooses an item of the context menu opened at a position of the text.
    void choose(int position, const QString &item)
    {
        withContextMenu(*view, position, [&item](QMenu &menu) {
            QAction *action = itemNamed(menu, item);
            ASSERT_NE(action, nullptr) << item.toStdString();
            action->trigger();
        });
    }

    EnglishSpelling spelling;
    std::unique_ptr<SpellChecker> checker;
    QTextDocument document;
    std::unique_ptr<TextView> view;
};

TEST_P(PaneSpellingTest, underlinesOnlyTheMisspelledWord)
{
    setText(QStringLiteral("Call the printr"));
    const auto [correct, misspelled] = redPixels(*view, pointAt(*view, 9).x() - 4);
    EXPECT_EQ(correct, 0);
    EXPECT_GT(misspelled, 0);
}

TEST_P(PaneSpellingTest, underlinesNothingWithCheckingOff)
{
    setText(QStringLiteral("Call the printr"));
    checker->setEnabled(false);
    EXPECT_EQ(redPixels(*view, 0).second, 0);
    checker->setEnabled(true);
    EXPECT_GT(redPixels(*view, 0).second, 0);
}

TEST_P(PaneSpellingTest, drawsTheUnderlinesWithoutStoringThem)
{
    setText(QStringLiteral("Call the printr"));
    redPixels(*view, 0);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.availableUndoSteps(), 0);
    for (const QTextLayout::FormatRange &range : document.firstBlock().textFormats())
        EXPECT_NE(range.format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
}

TEST_P(PaneSpellingTest, replacesTheWordWithASuggestionAsOneUndoStep)
{
    setText(QStringLiteral("Call the printr today"));
    choose(10, QStringLiteral("printer"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Call the printer today"));
    view->undoEdit();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Call the printr today"));
    EXPECT_FALSE(document.isUndoAvailable());
}

TEST_P(PaneSpellingTest, offersNoWordItemsOnAWordSpelledRight)
{
    setText(QStringLiteral("Call the printer"));
    withContextMenu(*view, 10, [](QMenu &menu) {
        EXPECT_EQ(itemNamed(menu, QStringLiteral("&Add to Dictionary")), nullptr);
        EXPECT_EQ(itemNamed(menu, QStringLiteral("&Ignore")), nullptr);
    });
}

TEST_P(PaneSpellingTest, ignoringOrAddingAWordTakesItsUnderlineAway)
{
    const QString text = QStringLiteral("Call the printr and the scannr");
    setText(text);
    const int scanner = int(text.indexOf(QStringLiteral("scannr")));
    choose(10, QStringLiteral("&Ignore"));
    EXPECT_EQ(redPixels(*view, pointAt(*view, scanner).x() - 4),
        std::make_pair(0, redPixels(*view, 0).second));
    EXPECT_GT(redPixels(*view, 0).second, 0);
    choose(scanner + 2, QStringLiteral("&Add to Dictionary"));
    EXPECT_EQ(redPixels(*view, 0).second, 0);
    EXPECT_EQ(document.toPlainText(), text);
}

const PaneCase paneCases[] = {
    { "doing", [] { return new DoingTextView; } },
    { "todo", [] { return new TodoTextView; } },
    { "distractions", [] { return new TextView; } },
};

INSTANTIATE_TEST_SUITE_P(Panes, PaneSpellingTest, ::testing::ValuesIn(paneCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
