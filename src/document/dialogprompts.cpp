// SPDX-License-Identifier: MIT
#include "dialogprompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

// Puts the document system's questions to the user as Qt dialogs and turns the button pressed into
// an answer for the caller. Each question builds its box on the stack, waits in exec() and then
// compares the clicked button with the ones it added. Closing a box unanswered counts as the
// answer that changes nothing, which for recovery means keeping the edits. The file choosers share
// one name filter and answer a cancel with an empty path. No state is kept between calls, but a
// waiting dialog runs its own event loop, so callers must expect documents to change meanwhile.
QString fileFilter()
{
    return QCoreApplication::translate(
        "DialogPrompts", "Quillfold documents (*.quillfold);;All files (*)");
}

// The end of a modal box can leave the window it came from with the keyboard but, on GNOME's
// Wayland shell, without Qt making it the focus window again, so that none of the window's
// shortcuts works. Qt's Wayland plugin before 6.5 asked for activation at every focus change,
// which the application stops (FocusChangeActivation); here the window asks once more, with the
// box's last key as the reason, where Qt is left with no focus window soon after the box.
void refocus(QWidget *window)
{
    if (!window)
        return;
    auto *watch = new QObject(window);
    QTimer::singleShot(std::chrono::seconds(1), watch, &QObject::deleteLater);
    const auto askOnceMore = [window, watch](QWindow *focus) {
        if (!focus)
            window->activateWindow();
        watch->deleteLater();
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, askOnceMore);
    if (!QGuiApplication::focusWindow())
        askOnceMore(nullptr);
}

int runModal(QDialog &dialog, QWidget *window)
{
    const int result = dialog.exec();
    refocus(window);
    return result;
}

} // namespace

DocumentPrompts::Answer DialogPrompts::askToSaveChanges(
    QWidget *window, const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        QCoreApplication::translate("DialogPrompts", "Do you want to save the changes to “%1”?")
            .arg(documentName),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setInformativeText(QCoreApplication::translate(
        "DialogPrompts", "Your changes will be lost if you don't save them."));
    // The word the help uses, whatever the platform's theme calls the button.
    box.button(QMessageBox::Discard)
        ->setText(QCoreApplication::translate("DialogPrompts", "Do&n't Save"));
    box.setDefaultButton(QMessageBox::Save);
    switch (runModal(box, window)) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        return Answer::Cancel;
    }
}

bool DialogPrompts::confirmRevert(QWidget *window, const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        QCoreApplication::translate(
            "DialogPrompts", "Do you want to revert “%1” to the version saved on disk?")
            .arg(documentName),
        QMessageBox::Cancel, window);
    box.setInformativeText(
        QCoreApplication::translate("DialogPrompts", "Your changes since then will be lost."));
    QPushButton *revert = box.addButton(
        QCoreApplication::translate("DialogPrompts", "Revert"), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Cancel);
    runModal(box, window);
    return box.clickedButton() == revert;
}

DocumentPrompts::ChangedFileAnswer DialogPrompts::askAboutChangedFile(
    QWidget *window, const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        QCoreApplication::translate(
            "DialogPrompts", "“%1” was changed by another program since you opened it.")
            .arg(documentName),
        QMessageBox::Cancel, window);
    box.setInformativeText(QCoreApplication::translate("DialogPrompts",
        "Overwrite replaces the other program's changes with yours. Revert to the File drops "
        "your changes and shows the file as it is now."));
    QPushButton *overwrite = box.addButton(
        QCoreApplication::translate("DialogPrompts", "&Overwrite"), QMessageBox::DestructiveRole);
    QPushButton *revert
        = box.addButton(QCoreApplication::translate("DialogPrompts", "&Revert to the File"),
            QMessageBox::ResetRole);
    box.setDefaultButton(QMessageBox::Cancel);
    runModal(box, window);
    if (box.clickedButton() == overwrite)
        return ChangedFileAnswer::Overwrite;
    return box.clickedButton() == revert ? ChangedFileAnswer::Revert : ChangedFileAnswer::Cancel;
}

bool DialogPrompts::askToRecover(const QString &documentName, const QString &remark)
{
    // The box has no parent window, because the question comes before a document is made for the
    // recovery file.
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
        QCoreApplication::translate("DialogPrompts",
            "Quillfold was not closed properly. Recover the unsaved changes to “%1”?")
            .arg(documentName));
    box.setInformativeText(remark);
    QPushButton *recover = box.addButton(
        QCoreApplication::translate("DialogPrompts", "&Recover"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(
        QCoreApplication::translate("DialogPrompts", "&Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(recover);
    box.exec();
    // Closing the box without an answer keeps the changes.
    return box.clickedButton() != discard;
}

QString DialogPrompts::chooseFileToOpen(QWidget *window)
{
    const QString path = QFileDialog::getOpenFileName(window, QString(), QString(), fileFilter());
    refocus(window);
    return path;
}

QString DialogPrompts::chooseFileToSave(QWidget *window, const QString &suggestedPath)
{
    // The folder is named as well as the file: the desktop's own dialog may start from it alone.
    QFileDialog dialog(window, QString(), QFileInfo(suggestedPath).path(), fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the dialog add the extension before it asks about overwriting a file.
    dialog.setDefaultSuffix(QStringLiteral("quillfold"));
    dialog.selectFile(suggestedPath);
    return runModal(dialog, window) == QDialog::Accepted ? dialog.selectedFiles().value(0)
                                                         : QString();
}

bool DialogPrompts::askToAddDesktopShortcuts(QWidget *window)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
        QCoreApplication::translate("DialogPrompts",
            "Quillfold's hot keys need keyboard shortcuts in GNOME Settings. Add Ctrl+Shift+J, "
            "Ctrl+Shift+K and Ctrl+Shift+L now?"),
        QMessageBox::NoButton, window);
    QPushButton *add = box.addButton(
        QCoreApplication::translate("DialogPrompts", "Add Shortcuts"), QMessageBox::AcceptRole);
    QPushButton *notNow = box.addButton(
        QCoreApplication::translate("DialogPrompts", "Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(add);
    box.setEscapeButton(notNow);
    runModal(box, window);
    return box.clickedButton() == add;
}

void DialogPrompts::showError(QWidget *window, const QString &message)
{
    QMessageBox::warning(window, QGuiApplication::applicationDisplayName(), message);
    refocus(window);
}
