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
        return answer;
    }
    QString chooseFileToOpen(QWidget *) override { return fileToOpen; }
    QString chooseFileToSave(QWidget *, const QString &) override { return fileToSave; }
    void showError(QWidget *, const QString &message) override { errors.append(message); }

    Answer answer = Answer::Cancel;
    QString fileToOpen;
    QString fileToSave;
    QStringList asked;
    QStringList errors;
};
