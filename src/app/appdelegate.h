// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class DocumentController;
class DocumentPrompts;
class QSettings;

/// Starts the application: makes the document controller before any document, then opens the
/// files it was given, else the most recent document, else an untitled one.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    AppDelegate(QSettings *settings, DocumentPrompts *prompts, QObject *parent = nullptr);

    DocumentController *documentController() const { return m_documentController; }

    /// Opens the start documents for these file arguments.
    void applicationDidFinishLaunching(const QStringList &files);

    /// Opens the most recent document, or an untitled one when there is none or it cannot be
    /// opened; no other recent document is tried.
    void reopenMostRecentDocument();

private:
    DocumentController *m_documentController;
};
