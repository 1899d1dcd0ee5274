// SPDX-License-Identifier: MIT
#include "document/dialogprompts.h"
#include "printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString helpPage()
{
    QFile page(QStringLiteral(HELP_PAGE));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << HELP_PAGE;
    return QString::fromUtf8(page.readAll());
}

// The help names the answers to the question as its buttons do, whatever the platform's theme
// calls the standard ones.
TEST(DialogPrompts, TheSaveQuestionsButtonsSayWhatTheHelpSays)
{
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (const QAbstractButton *button : box->buttons())
            buttons.append(button->text().remove(u'&'));
        box->button(QMessageBox::Discard)->click();
    });
    EXPECT_EQ(DialogPrompts().askToSaveChanges(nullptr, QStringLiteral("day.quillfold")),
        DocumentPrompts::Answer::Discard);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList { "Cancel", "Don't Save", "Save" }));
    const QString help = helpPage();
    for (const QString &button : std::as_const(buttons))
        EXPECT_TRUE(help.contains("<em>" + button + "</em>")) << button.toStdString();
}

} // namespace
