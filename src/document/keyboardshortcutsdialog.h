// SPDX-License-Identifier: MIT
#pragma once

#include "shortcutgroups.h"

#include <QDialog>

class QDialogButtonBox;

/// The Keyboard Shortcuts window: every key of the program in groups, each group under its
/// heading, with what the user can do about the hot keys below them, and where the desktop
/// allows it, buttons that add the hot keys to the desktop's own settings or remove them.
class KeyboardShortcutsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { Close, AddDesktopShortcuts, RemoveDesktopShortcuts };

    KeyboardShortcutsDialog(const QList<ShortcutGroup> &groups, const QString &advice, bool canAdd,
        bool canRemove, QWidget *parent = nullptr);

    /// The button the user chose.
    Choice choice() const { return m_choice; }

private:
    void addChoice(const QString &text, Choice choice);

    Choice m_choice = Choice::Close;
    QDialogButtonBox *m_buttons;
};
