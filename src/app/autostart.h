// SPDX-License-Identifier: MIT
#pragma once

#include "base/result.h"

#include <QObject>

class DocumentPrompts;
class SingleWindowController;
class QWidget;

/// Start at Login: a desktop entry in the user's XDG autostart folder that starts Quillfold
/// with every window hidden, so that its hot keys work from the start of the session. The
/// entry's presence is the setting: a user who removes the file by hand turns it off.
class Autostart : public QObject
{
    Q_OBJECT

public:
    /// The entry at `entryPath` runs `program`; failures are told through `prompts`.
    Autostart(
        QString entryPath, QString program, DocumentPrompts *prompts, QObject *parent = nullptr);

    /// autostart/org.quillfold.Quillfold.desktop in the user's configuration folder
    /// (XDG_CONFIG_HOME, else ~/.config).
    static QString defaultEntryPath();

    /// The text of a desktop entry that starts `program` with every window hidden.
    static QString entryText(const QString &program);

    QString entryPath() const { return m_entryPath; }

    /// Whether the entry is there now.
    bool isEnabled() const;

    /// Writes or removes the entry.
    Result<> setEnabled(bool enabled);

    /// Writes or removes the entry as the user chose in `window`, and tells of a failure there.
    void choose(bool enabled, QWidget *window);

    /// Offers the command in the window's File menu, checked while the entry is there.
    void serve(SingleWindowController *window);

private:
    QString m_entryPath;
    QString m_program;
    DocumentPrompts *m_prompts;
};
