// SPDX-License-Identifier: MIT
#include "dialogprompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString fileFilter()
{
    return QCoreApplication::translate(
        "DialogPrompts", "Quillfold documents (*.quillfold);;All files (*)");
}

} // namespace

DocumentPrompts::Answer DialogPrompts::askToSaveChanges(
    QWidget *window, const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
        QCoreApplication::translate("DialogPrompts", "Do you want to save the changes to “%1”?")
            .arg(documentName),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setInformativeText(QCoreApplication::translate(
        "DialogPrompts", "Your changes will be lost if you don't save them."));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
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
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
        QCoreApplication::translate(
            "DialogPrompts", "Do you want to revert “%1” to the version saved on disk?")
            .arg(documentName),
        QMessageBox::Cancel, window);
    box.setInformativeText(
        QCoreApplication::translate("DialogPrompts", "Your changes since then will be lost."));
    QPushButton *revert = box.addButton(
        QCoreApplication::translate("DialogPrompts", "Revert"), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == revert;
}

QString DialogPrompts::chooseFileToOpen(QWidget *window)
{
    return QFileDialog::getOpenFileName(window, QString(), QString(), fileFilter());
}

QString DialogPrompts::chooseFileToSave(QWidget *window, const QString &suggestedPath)
{
    return QFileDialog::getSaveFileName(window, QString(), suggestedPath, fileFilter());
}

void DialogPrompts::showError(QWidget *window, const QString &message)
{
    QMessageBox::warning(window, QCoreApplication::applicationName(), message);
}
