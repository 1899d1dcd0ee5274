// SPDX-License-Identifier: MIT
// Answers the document system's questions from the test, and keeps what it was told.
#pragma once

#include "document/documentprompts.h"

#include <QStringList>

class FakePrompts : public DocumentPrompts
{
public:
    Answer askToSaveChanges(QWidget *, const QString &documentName) override
    {
        asked.append(documentName);
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    bool confirmRevert(QWidget *, const QString &documentName) override
    {
        asked.append(documentName);
        return revert;
    }
    ChangedFileAnswer askAboutChangedFile(QWidget *, const QString &documentName) override
    {
        asked.append(documentName);
        return changedFileAnswer;
    }
    bool askToRecover(const QString &documentName, const QString &remark) override
    {
        asked.append(documentName);
        remarks.append(remark);
        return recover;
    }
    QString chooseFileToOpen(QWidget *) override { return fileToOpen; }
    QString chooseFileToSave(QWidget *, const QString &suggestedPath) override
    {
        suggestedPaths.append(suggestedPath);
        return fileToSave;
    }
    bool askToAddDesktopShortcuts(QWidget *) override
    {
        asked.append(QStringLiteral("desktop shortcuts"));
        return addDesktopShortcuts;
    }
    void showError(QWidget *, const QString &message) override { errors.append(message); }

    /// The answers to the next questions, in order; `answer` once they are used up.
    QList<Answer> answers;
    Answer answer = Answer::Cancel;
    bool revert = true;
    ChangedFileAnswer changedFileAnswer = ChangedFileAnswer::Cancel;
    bool recover = true;
    bool addDesktopShortcuts = true;
    QString fileToOpen;
    QString fileToSave;
    /// The paths that the save dialogs proposed, in order.
    QStringList suggestedPaths;
    QStringList asked;
    /// The remarks of the recovery questions, in order.
    QStringList remarks;
    QStringList errors;
};
