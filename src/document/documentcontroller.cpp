// SPDX-License-Identifier: MIT
#include "documentcontroller.h"

#include "base/logging.h"
#include "countdown/countdown.h"
#include "countdown/countdowncontroller.h"
#include "document.h"
#include "documentprompts.h"
#include "documentrecovery.h"
#include "editors/textview.h"
#include "panehotkeys.h"
#include "recentdocuments.h"
#include "recovery/recoveryfilekeeper.h"
#include "recovery/recoveryfilestore.h"
#include "savedialogpath.h"
#include "settingskeys.h"
#include "singleviewcontroller.h"
#include "singlewindowcontroller.h"
#include "spelling/panespelling.h"
#include "spelling/spellchecker.h"
#include "spelling/spellingmenu.h"
#include "windowmenu.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <utility>

DocumentController::DocumentController(
    QSettings *settings, DocumentPrompts *prompts, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_recoveryFiles(new RecoveryFileStore(RecoveryFileStore::defaultFolder(), this))
    , m_recent(new RecentDocuments(settings, this))
    , m_hotKeys(new PaneHotKeys(
          settings, prompts,
          [this] { return m_documents.isEmpty() ? nullptr : m_documents.constFirst()->window(); },
          this))
    , m_countdown(new CountdownController(
          sharedCountdown, settings, &QDateTime::currentMSecsSinceEpoch, this))
    , m_spelling(new SpellChecker(settings, &EnchantDictionary::installedLanguages, this))
{
    connect(m_hotKeys, &PaneHotKeys::activated, this, &DocumentController::activatePane);
    connect(
        m_countdown, &CountdownController::windowsWanted, this, &DocumentController::showWindows);
    connect(
        m_countdown, &CountdownController::titleTimeChanged, this, [this](const QString &timeLeft) {
            for (Document *document : std::as_const(m_documents))
                document->setTimeLeft(timeLeft);
        });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                writeRecoveryFiles();
        });
}

DocumentController::~DocumentController()
{
    // Documents have no QObject parent, so they are deleted here. The journal is a child of this
    // object and goes after this body, so it outlives the documents that point to it.
    qDeleteAll(m_documents);
}

Document *DocumentController::openUntitledDocumentAndDisplay()
{
    auto *document = new Document(m_recoveryFiles);
    display(document);
    return document;
}

Document *DocumentController::openDocument(const QString &path)
{
    const Result<Document *> document = readAndDisplay(path);
    if (!document.ok()) {
        m_recent->forget(QFileInfo(path).absoluteFilePath());
        showError(nullptr, tr("Could not open “%1”: %2").arg(path, document.error()));
        return nullptr;
    }
    return document.value();
}

Document *DocumentController::reopenDocument(const QString &path)
{
    const Result<Document *> document = readAndDisplay(path);
    if (!document.ok()) {
        qCDebug(lcQuillfold) << "the most recent document stays closed:" << document.error();
        return nullptr;
    }
    return document.value();
}

// The document of the file, shown and noted as recent; fails when the file cannot be read.
Result<Document *> DocumentController::readAndDisplay(const QString &path)
{
    if (Document *open = documentOfFile(path)) {
        bringForward(open);
        m_recent->note(open->filePath());
        return open;
    }
    auto document = std::make_unique<Document>(m_recoveryFiles);
    if (const Result<> read = document->read(path); !read.ok())
        return Unexpected(read.error());
    // From here on the list of open documents owns it.
    Document *opened = document.release();
    display(opened);
    m_recent->note(opened->filePath());
    return opened;
}

QStringList DocumentController::recentDocuments() const
{
    return m_recent->paths();
}

void DocumentController::clearRecentDocuments()
{
    m_recent->clear();
}

bool DocumentController::saveDocument(Document *document)
{
    if (document->filePath().isEmpty())
        return saveDocumentAs(document);
    if (!confirmOverwrite(document))
        return false;
    if (const Result<> saved = document->save(document->filePath()); !saved.ok()) {
        showError(document, tr("Could not save “%1”: %2").arg(document->filePath(), saved.error()));
        return false;
    }
    return true;
}

namespace {

// A name without an extension gets the document extension, so that the desktop knows the file.
QString withDocumentExtension(const QString &path)
{
    // "notes.txt" has a suffix and stays as it is, while "notes" and "notes." both become
    // "notes.quillfold".
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    // Drops a final dot, so that "notes." does not turn into "notes..quillfold".
    const QString stem = path.endsWith(u'.') ? path.chopped(1) : path;
    return stem + QStringLiteral(".quillfold");
}

} // namespace

bool DocumentController::saveDocumentAs(Document *document)
{
    QString suggested = document->filePath();
    if (suggested.isEmpty())
        suggested = document->proposedFilePath();
    if (suggested.isEmpty())
        suggested = document->displayName() + QStringLiteral(".quillfold");
    const QString chosen
        = m_prompts->chooseFileToSave(document->window(), saveDialogPath(suggested));
    if (chosen.isEmpty())
        return false;
    const QString path = withDocumentExtension(chosen);
    // The dialog asked before overwriting the name typed, not the one with the extension.
    if (path != chosen && QFileInfo::exists(path) && documentOfFile(path) != document) {
        showError(
            document, tr("Could not save “%1”: a file of that name exists already").arg(path));
        return false;
    }
    if (Document *other = documentOfFile(path); other && other != document) {
        showError(document, tr("Could not save “%1”: it is open in another window").arg(path));
        return false;
    }
    if (const Result<> saved = document->save(path); !saved.ok()) {
        showError(document, tr("Could not save “%1”: %2").arg(path, saved.error()));
        return false;
    }
    m_recent->note(document->filePath());
    return true;
}

void DocumentController::revertDocument(Document *document)
{
    // The question comes last, so the user is asked only when there is a file to go back to and
    // there are changes to drop.
    if (document->filePath().isEmpty() || !document->isModified()
        || !m_prompts->confirmRevert(document->window(), document->displayName()))
        return;
    revertToFile(document);
}

bool DocumentController::closeDocument(Document *document)
{
    if (!m_documents.contains(document))
        return true;
    if (!askToSaveChanges(document))
        return false;
    document->recoveryFile()->discard();
    m_documents.removeOne(document);
    document->window()->hide();
    document->deleteLater();
    if (m_documents.isEmpty())
        emit lastDocumentClosed();
    return true;
}

bool DocumentController::closeAllDocuments()
{
    // A prompt's event loop may close documents of the list meanwhile.
    const QList<QPointer<Document>> documents(m_documents.begin(), m_documents.end());
    // Each guarded pointer is read only when its turn comes, so a document deleted meanwhile shows
    // up as null. One that is closed but not yet deleted is answered by the check in
    // closeDocument().
    for (Document *document : documents) {
        // The first refusal ends the round; documents closed before it stay closed.
        if (document && !closeDocument(document))
            return false;
    }
    return true;
}

void DocumentController::showWindows()
{
    // Windows are raised in list order, so the one opened last is raised last.
    for (Document *document : std::as_const(m_documents))
        bringForward(document);
}

void DocumentController::registerHotKeys()
{
    m_hotKeys->registerKeys();
}

QList<Pane> DocumentController::unavailableHotKeys() const
{
    return m_hotKeys->unavailable();
}

void DocumentController::activatePane(Pane pane)
{
    // Windows are shown and brought out of the minimized state before a pane in them is given the
    // focus.
    showWindows();
    // The same pane is focused in each document, so it is ready whichever window the user goes on
    // with.
    for (Document *document : std::as_const(m_documents))
        document->enableWindow(pane);
}

void DocumentController::startCountdown(const QString &duration, const QString &task)
{
    m_countdown->start(duration, task);
}

void DocumentController::restoreCountdown()
{
    m_countdown->restoreLater();
}

// The tray item stays in sight while every window is hidden, for the windows to be found again.
void DocumentController::hideApplication()
{
    for (Document *document : std::as_const(m_documents))
        document->window()->hide();
    m_countdown->setIdleItemShown(true);
    writeRecoveryFiles();
}

void DocumentController::recoverDocuments()
{
    DocumentRecovery(m_recoveryFiles, m_prompts,
        [this](const QString &id, const RecoveryFile &file) {
            auto *document = new Document(m_recoveryFiles);
            document->recover(id, file);
            display(document);
        })
        .offerRecoveryFiles();
}

bool DocumentController::writeRecoveryFiles()
{
    for (Document *document : std::as_const(m_documents))
        document->recoveryFile()->write();
    m_recoveryFiles->waitForWrites();
    return std::none_of(m_documents.cbegin(), m_documents.cend(),
        [](const Document *document) { return document->recoveryFile()->hasUnkeptEdits(); });
}

bool DocumentController::commitData(bool interactive)
{
    bool committed = true;
    if (interactive) {
        const QList<QPointer<Document>> documents(m_documents.begin(), m_documents.end());
        for (Document *document : documents) {
            if (document && !askToSaveChanges(document)) {
                committed = false;
                break;
            }
        }
    }
    // Without a word to the user, edits that could not be kept hold the session's end back.
    return writeRecoveryFiles() && committed;
}

void DocumentController::openDocumentFromDialog()
{
    // The action is not tied to one document, so the dialog belongs to whichever window is active.
    const QString path = m_prompts->chooseFileToOpen(QApplication::activeWindow());
    if (!path.isEmpty())
        openDocument(path);
}

void DocumentController::quit()
{
    // One cancelled question keeps the application running with the documents not yet closed.
    if (closeAllDocuments())
        QCoreApplication::quit();
}

Document *DocumentController::documentOfFile(const QString &path) const
{
    // The canonical path resolves links and "..", so different spellings of one file match. It is
    // empty for a file that doesn't exist, and an untitled document's is empty too; the check in
    // the loop keeps those two from matching.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (Document *document : m_documents) {
        if (!canonical.isEmpty()
            && QFileInfo(document->filePath()).canonicalFilePath() == canonical)
            return document;
    }
    return nullptr;
}

// The tray item that leads back to hidden windows goes once one shows.
void DocumentController::bringForward(Document *document)
{
    m_countdown->setIdleItemShown(false);
    document->window()->bringForward();
}

void DocumentController::display(Document *document)
{
    m_documents.append(document);
    document->setTimeLeft(m_countdown->titleTime());
    document->makeWindow(m_settings);
    // Each window opens over the one opened before it, which still shows.
    if (m_documents.size() > 1)
        document->window()->cascadeFrom(*m_documents[m_documents.size() - 2]->window());
    connectMenu(document);
    checkSpelling(document->window());
    if (!m_opensHidden)
        document->window()->show();
    else
        m_countdown->setIdleItemShown(true);
    // After the window, so that it shows as soon as without spelling.
    m_spelling->load();
    emit documentOpened(document);
}

void DocumentController::connectMenu(Document *document)
{
    SingleWindowController *window = document->window();
    connect(window, &SingleWindowController::closeRequested, this,
        [this, document] { closeDocument(document); });
    connect(window, &SingleWindowController::newRequested, this,
        &DocumentController::openUntitledDocumentAndDisplay);
    connect(window, &SingleWindowController::openRequested, this,
        &DocumentController::openDocumentFromDialog);
    connect(window, &SingleWindowController::saveRequested, this,
        [this, document] { saveDocument(document); });
    connect(window, &SingleWindowController::saveAsRequested, this,
        [this, document] { saveDocumentAs(document); });
    connect(window, &SingleWindowController::revertRequested, this,
        [this, document] { revertDocument(document); });
    connect(window, &SingleWindowController::quitRequested, this, &DocumentController::quit);
    connect(window, &SingleWindowController::recentMenuAboutToShow, this, [this](QMenu *menu) {
        m_recent->fillMenu(menu, [this](const QString &path) { openDocument(path); });
    });
    const auto enableRevert = [document, window] {
        window->setRevertEnabled(!document->filePath().isEmpty() && document->isModified());
    };
    enableRevert();
    connect(document, &Document::modifiedChanged, window, enableRevert);
    connect(window->viewController(), &SingleViewController::countdownRequested, this,
        &DocumentController::startCountdown);
    window->setCountdownCommands(m_countdown->commands());
    new WindowMenu(window, [this] {
        QList<SingleWindowController *> windows;
        for (const Document *open : std::as_const(m_documents))
            windows.append(open->window());
        return windows;
    });
    m_hotKeys->serveAlert(window->viewController());
    for (TextView *pane : window->findChildren<TextView *>())
        connect(pane, &TextView::hideRequested, this, &DocumentController::hideApplication);
}

void DocumentController::checkSpelling(SingleWindowController *window)
{
    new SpellingMenu(window->editMenu(), m_spelling);
    for (TextView *pane : window->findChildren<TextView *>())
        new PaneSpelling(pane, m_spelling);
}

void DocumentController::showError(Document *document, const QString &message)
{
    m_prompts->showError(document ? document->window() : nullptr, message);
}

// A modified document is saved or its changes discarded, as the user answers; false when the
// user cancels or the save fails.
bool DocumentController::askToSaveChanges(Document *document)
{
    if (!document->isModified())
        return true;
    switch (m_prompts->askToSaveChanges(document->window(), document->displayName())) {
    case DocumentPrompts::Answer::Save:
        return saveDocument(document);
    case DocumentPrompts::Answer::Discard:
        document->recoveryFile()->discard();
        return true;
    case DocumentPrompts::Answer::Cancel:
        break;
    }
    return false;
}

void DocumentController::revertToFile(Document *document)
{
    if (const Result<> read = document->revert(); !read.ok())
        showError(
            document, tr("Could not read “%1” again: %2").arg(document->filePath(), read.error()));
}

// A save over a file that another program changed asks first; a file that is gone is simply
// written anew.
bool DocumentController::confirmOverwrite(Document *document)
{
    // Checks anew right before the write and asks for ByBytes, where the check on window
    // activation uses the default ByStat. Unchanged and Missing both pass without a question.
    if (document->checkFile(FileMonitor::Compare::ByBytes) != FileMonitor::State::Changed)
        return true;
    switch (m_prompts->askAboutChangedFile(document->window(), document->displayName())) {
    case DocumentPrompts::ChangedFileAnswer::Overwrite:
        return true;
    case DocumentPrompts::ChangedFileAnswer::Revert:
        revertToFile(document);
        // Reports the save as not done, so a close in progress stops and the window stays open
        // with the file's text.
        return false;
    case DocumentPrompts::ChangedFileAnswer::Cancel:
        break;
    }
    return false;
}
