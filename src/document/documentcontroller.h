// SPDX-License-Identifier: MIT
#pragma once

#include "base/result.h"
#include "pane.h"

#include <QList>
#include <QObject>

class CountdownController;
class Document;
class DocumentPrompts;
class PaneHotKeys;
class QSettings;
class RecentDocuments;
class RecoveryFileStore;
class SingleWindowController;
class SpellChecker;

/// The documents of the application: New, Open, Open Recent, Save, Save As, Revert, Close and
/// Quit, one window per document, and the list of recent documents (`RecentDocuments`). No edit
/// is dropped without the user's word: unsaved edits are kept in recovery files until they
/// are saved or discarded, and recovered at the next start.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    DocumentController(QSettings *settings, DocumentPrompts *prompts, QObject *parent = nullptr);
    ~DocumentController() override;

    const QList<Document *> &documents() const { return m_documents; }

    /// The countdown the duration links start, with its commands and the tray item's menu.
    CountdownController *countdownController() const { return m_countdown; }
    RecoveryFileStore *recoveryFileStore() const { return m_recoveryFiles; }

    /// Offers the documents of the recovery files that an earlier run left, as
    /// `DocumentRecovery` does, and opens each one the user recovers.
    void recoverDocuments();

    /// Writes the unsaved edits of every document to its recovery file now, and waits until
    /// they are on disk; false when some could not be written.
    bool writeRecoveryFiles();

    /// Answers the end of the desktop session. With `interactive`, asks to save each modified
    /// document; false when the user cancels, which cancels the logout. Without, keeps the
    /// unsaved edits in recovery files; false when some could not be kept.
    bool commitData(bool interactive);

    /// A new, empty document, shown in its window.
    Document *openUntitledDocumentAndDisplay();

    /// The document of a file, shown in its window; a file already open comes to the front.
    /// A file that cannot be opened is reported, and nothing opens.
    Document *openDocument(const QString &path);

    /// Opens the most recent document at start: a file that cannot be opened is neither
    /// reported nor dropped from the recent list, as it may only be missing for now (a drive
    /// not yet mounted).
    Document *reopenDocument(const QString &path);

    /// Recently used files, most recent first, as `RecentDocuments` keeps them.
    QStringList recentDocuments() const;
    void clearRecentDocuments();

    /// Saves to the document's file, or asks for one first; false when nothing was saved.
    bool saveDocument(Document *document);

    /// Asks for a file and saves to it; false when nothing was saved.
    bool saveDocumentAs(Document *document);

    /// Reads the document's file again, dropping its changes.
    void revertDocument(Document *document);

    /// Closes the document, after asking to save its changes; false when the user cancels.
    bool closeDocument(Document *document);

    /// Closes every document, asking for each one's changes; false when the user cancels.
    bool closeAllDocuments();

    /// Shows, raises and activates every document's window.
    void showWindows();

    /// Claims the panes' hot keys for the whole desktop, as `PaneHotKeys::registerKeys` does.
    void registerHotKeys();

    /// The panes whose hot key the desktop does not deliver.
    QList<Pane> unavailableHotKeys() const;

    /// Brings every document's window forward with the pane focused.
    void activatePane(Pane pane);

    /// Starts the application's countdown with a duration text, such as "25m", for a task.
    /// Where the desktop has no tray, each window's title shows the time left while it runs.
    void startCountdown(const QString &duration, const QString &task);

    /// Goes on with the countdown an earlier run left, once the event loop runs.
    void restoreCountdown();

    /// Hides every document window; the application keeps running, and a hot key or a new
    /// start brings the windows back.
    void hideApplication();

    /// The spelling of every document's panes.
    SpellChecker *spelling() const { return m_spelling; }

    /// Opens the documents from now on with their windows hidden, or shown as usual; a hidden
    /// window comes forward with the others.
    void setOpensHidden(bool hidden) { m_opensHidden = hidden; }

public slots:
    /// Asks for a file and opens it.
    void openDocumentFromDialog();

    /// Closes every document, then quits, unless the user cancels.
    void quit();

signals:
    /// The last open document was closed.
    void lastDocumentClosed();

    /// A document was opened in a window of its own, whose commands are connected.
    void documentOpened(Document *document);

private:
    Document *documentOfFile(const QString &path) const;
    void display(Document *document);
    void bringForward(Document *document);
    void connectMenu(Document *document);
    void checkSpelling(SingleWindowController *window);
    Result<Document *> readAndDisplay(const QString &path);
    void showError(Document *document, const QString &message);
    bool askToSaveChanges(Document *document);
    void revertToFile(Document *document);
    bool confirmOverwrite(Document *document);

    QSettings *m_settings;
    DocumentPrompts *m_prompts;
    RecoveryFileStore *m_recoveryFiles;
    RecentDocuments *m_recent;
    QList<Document *> m_documents;
    PaneHotKeys *m_hotKeys;
    CountdownController *m_countdown;
    SpellChecker *m_spelling;
    bool m_opensHidden = false;
};
