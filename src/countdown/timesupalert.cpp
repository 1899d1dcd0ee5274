// SPDX-License-Identifier: MIT
#include "timesupalert.h"

#include "desktopnotification.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// The window the alert shows over: the active one, or else the first main window in sight.
QWidget *frontWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto shown = std::find_if(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->isVisible() && qobject_cast<const QMainWindow *>(window);
    });
    return shown != windows.cend() ? *shown : nullptr;
}

} // namespace

// Both offer five more minutes, and either answer ends the alert.
bool askTimesUp(DesktopNotification &notification, const QString &itemName, const QString &note)
{
    const QString told = note.isEmpty() ? itemName : itemName + u'\n' + note;
    const QString timesUp = QCoreApplication::translate("Countdown", "Time's up");
    const QString more = QCoreApplication::translate("Countdown", "5 More Minutes");
    notification.send(timesUp, told, more);
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), timesUp,
        QMessageBox::NoButton, frontWindow());
    box.setInformativeText(told);
    QPushButton *moreButton = box.addButton(more, QMessageBox::AcceptRole);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    bool moreInNotification = false;
    QObject::connect(&notification, &DesktopNotification::actionInvoked, &box, [&] {
        moreInNotification = true;
        box.close();
    });
    box.exec();
    return moreInNotification || box.clickedButton() == moreButton;
}
