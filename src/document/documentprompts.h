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
    enum class ChangedFileAnswer { Overwrite, Revert, Cancel };

    virtual ~DocumentPrompts() = default;

    /// Whether to save a document's changes before it closes.
    virtual Answer askToSaveChanges(QWidget *window, const QString &documentName) = 0;

    /// Whether to drop a document's changes and read its file again.
    virtual bool confirmRevert(QWidget *window, const QString &documentName) = 0;

    /// Whether to overwrite a file that another program changed since it was opened, read it
    /// again instead, or do neither.
    virtual ChangedFileAnswer askAboutChangedFile(QWidget *window, const QString &documentName) = 0;

    /// Whether to recover the unsaved changes of a document that was not closed properly;
    /// otherwise they are discarded. `remark` is what else the user should know, or empty.
    virtual bool askToRecover(const QString &documentName, const QString &remark) = 0;

    /// A file to open, or an empty string.
    virtual QString chooseFileToOpen(QWidget *window) = 0;

    /// Where to save a document, or an empty string.
    virtual QString chooseFileToSave(QWidget *window, const QString &suggestedPath) = 0;

    /// Whether to add the hot keys to the desktop's own keyboard settings, where the desktop
    /// binds them only there.
    virtual bool askToAddDesktopShortcuts(QWidget *window) = 0;

    /// Tells of a failure.
    virtual void showError(QWidget *window, const QString &message) = 0;
};
