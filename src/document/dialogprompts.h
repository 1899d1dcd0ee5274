// SPDX-License-Identifier: MIT
#pragma once

#include "documentprompts.h"

/// The document system's questions as the desktop's dialogs.
class DialogPrompts : public DocumentPrompts
{
public:
    Answer askToSaveChanges(QWidget *window, const QString &documentName) override;
    bool confirmRevert(QWidget *window, const QString &documentName) override;
    ChangedFileAnswer askAboutChangedFile(QWidget *window, const QString &documentName) override;
    // Takes no window, since the document to recover has none yet; only a click on Discard gives
    // false.
    bool askToRecover(const QString &documentName, const QString &remark) override;
    QString chooseFileToOpen(QWidget *window) override;
    // Starts from suggestedPath and gives an empty string when the user cancels, so callers must
    // check before they write.
    QString chooseFileToSave(QWidget *window, const QString &suggestedPath) override;
    bool askToAddDesktopShortcuts(QWidget *window) override;
    void showError(QWidget *window, const QString &message) override;
};
