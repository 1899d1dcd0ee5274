// SPDX-License-Identifier: MIT
#include "countdown/desktopnotification.h"
#include "countdown/timesupalert.h"
#include "printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

/// An answer to the alert, and whether it asks for five more minutes.
struct AnswerCase
{
    const char *name;
    std::function<void(QMessageBox &, DesktopNotification &)> answer;
    bool more;
};

QAbstractButton *buttonOf(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text().remove(u'&') == text)
            return button;
    }
    return nullptr;
}

const AnswerCase answers[] = {
    { "Ok", [](QMessageBox &box, DesktopNotification &) { buttonOf(box, "OK")->click(); }, false },
    { "Esc", [](QMessageBox &box, DesktopNotification &) { QTest::keyClick(&box, Qt::Key_Escape); },
        false },
    { "FiveMoreMinutes",
        [](QMessageBox &box, DesktopNotification &) { buttonOf(box, "5 More Minutes")->click(); },
        true },
    { "TheNotificationsButton",
        [](QMessageBox &, DesktopNotification &notification) { emit notification.actionInvoked(); },
        true },
};

class TimesUpAlertTest : public ::testing::TestWithParam<AnswerCase>
{
protected:
    // Once the alert shows, notes what it says and answers it as the row does.
    void answerWhenShown(const AnswerCase &row)
    {
        const QDeadlineTimer deadline(10000);
        auto *poll = new QTimer(&window);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [this, poll, deadline, row] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box && !deadline.hasExpired())
                return;
            poll->stop();
            ASSERT_TRUE(box) << "no alert showed";
            shown = { box->text(), box->informativeText() };
            for (QAbstractButton *button : box->buttons())
                buttons.append(button->text().remove(u'&'));
            buttons.sort();
            parent = box->parentWidget();
            row.answer(*box, notification);
        });
        poll->start();
    }

    DesktopNotification notification { QDBusConnection(QString()) };
    QMainWindow window;
    QStringList shown;
    QStringList buttons;
    QWidget *parent = nullptr;
};

// The alert names the task, shows over the window in front, and offers five more minutes beside
// OK; pressing the notification's button answers it as well.
TEST_P(TimesUpAlertTest, NamesTheTaskAndOffersFiveMoreMinutes)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    answerWhenShown(GetParam());
    EXPECT_EQ(askTimesUp(notification, "Call back"), GetParam().more);
    EXPECT_EQ(shown, (QStringList { "Time's up", "Call back" }));
    EXPECT_EQ(buttons, (QStringList { "5 More Minutes", "OK" }));
    EXPECT_EQ(parent, &window);
}

INSTANTIATE_TEST_SUITE_P(Answers, TimesUpAlertTest, ::testing::ValuesIn(answers), caseName);

} // namespace
