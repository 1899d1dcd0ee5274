// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>

class Autostart;
class CrashReporter;
class DocumentController;
class DocumentPrompts;
class QSessionManager;
class QSettings;
class QWindow;
struct StartRequest;

/// Starts the application: makes the document controller before any document, claims the
/// hot keys, offers the documents that an earlier run left unsaved, then opens the files it
/// was given, else (when nothing was recovered) the most recent document, else an untitled
/// one. Later starts hand their requests to it; the end of the session and termination
/// signals keep the unsaved edits.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    using StartCrashReporting = std::function<void(const QSettings &)>;

    /// `startCrashReporting` runs once launching is done, after the hot keys are claimed.
    AppDelegate(QSettings *settings, DocumentPrompts *prompts,
        StartCrashReporting startCrashReporting = &AppDelegate::startCrashReporting,
        QObject *parent = nullptr);

    DocumentController *documentController() const { return m_documentController; }

    /// File > Start at Login, for every menu that offers it.
    Autostart *autostart() const { return m_autostart; }

    /// Registers the hot keys, starts crash reporting and opens the start documents of the
    /// request; a hidden request's windows stay hidden until something brings them forward.
    void applicationDidFinishLaunching(const StartRequest &request);

    /// Starts the crash reporting client with the configured endpoint, its own diagnostics on,
    /// every launch traced and sending as the settings allow, and gives it.
    static CrashReporter *startCrashReporting(const QSettings &settings);

    /// Keeps no recovery files, for `reason`, a clause: another program may own them. Called
    /// before launching is done.
    void refuseRecoveryFiles(const QString &reason);

    /// Opens the most recent document, or an untitled one when there is none or it cannot be
    /// opened; no other recent document is tried.
    void reopenMostRecentDocument();

public slots:
    /// Asks to save the modified documents when the desktop session ends and the session
    /// manager lets it ask, cancelling the logout when the user cancels; otherwise keeps the
    /// unsaved edits in recovery files.
    void commitData(QSessionManager &manager);

    /// Keeps the unsaved edits in recovery files and ends the event loop, without asking;
    /// stays, with the windows brought forward, when some edits could not be kept.
    void terminate(int signal);

    /// Answers a later start: opens its files and brings the windows forward, with its pane
    /// focused when it names one.
    void openRequest(const StartRequest &request);

private:
    /// The document windows that are shown.
    QList<QWindow *> shownWindows() const;

    QSettings *m_settings;
    DocumentController *m_documentController;
    Autostart *m_autostart;
    StartCrashReporting m_startCrashReporting;
};
