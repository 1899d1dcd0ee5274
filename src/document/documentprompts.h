// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

/// The questions and messages the document system puts to the user. Tests answer them
/// without dialogs.
class DocumentPrompts
{
public:
    enum class Answer { Save, Discard, Cancel };

    virtual ~DocumentPrompts() = default;

    /// Whether to save a document's changes before it closes.
    virtual Answer askToSaveChanges(QWidget *window, const QString &documentName) = 0;

    /// Whether to drop a document's changes and read its file again.
    virtual bool confirmRevert(QWidget *window, const QString &documentName) = 0;

    /// A file to open, or an empty string.
    virtual QString chooseFileToOpen(QWidget *window) = 0;

    /// Where to save a document, or an empty string.
    virtual QString chooseFileToSave(QWidget *window, const QString &suggestedPath) = 0;

    /// Tells of a failure.
    virtual void showError(QWidget *window, const QString &message) = 0;
};
