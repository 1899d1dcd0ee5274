// SPDX-License-Identifier: MIT
#include "document.h"

#include "base/logging.h"
#include "base/safefile.h"
#include "content/content.h"
#include "recoveryjournal.h"
#include "singleviewcontroller.h"
#include "singlewindowcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

Document::Document(RecoveryJournal *journal, QObject *parent)
    : QObject(parent)
    , m_content(new Content(QString(), QString(), QString(), this))
    , m_journal(journal)
{
    for (QTextDocument *pane :
        { m_content->doingString(), m_content->todoString(), m_content->distractionsString() }) {
        connect(pane, &QTextDocument::modificationChanged, this,
            [this] { emit modifiedChanged(isModified()); });
        connect(pane, &QTextDocument::contentsChanged, this, &Document::noteEdit);
    }
    connect(this, &Document::modifiedChanged, this, &Document::updateTitle);
    m_journalTimer.setSingleShot(true);
    m_journalTimer.setInterval(journalDelayMs);
    connect(&m_journalTimer, &QTimer::timeout, this, &Document::writeJournal);
    connect(&m_file, &FileMonitor::stateChanged, this, &Document::fileStateChanged);
    if (m_journal)
        connect(m_journal, &RecoveryJournal::failureChanged, this, [this](const QString &id) {
            if (id == m_journalId)
                updateNotice();
        });
}

// The window goes first, while the documents that its panes show and the journal timer that
// their changes reach are still alive.
Document::~Document()
{
    m_window.reset();
}

QString Document::displayName() const
{
    return m_filePath.isEmpty() ? tr("Untitled") : QFileInfo(m_filePath).fileName();
}

bool Document::isModified() const
{
    return m_content->doingString()->isModified() || m_content->todoString()->isModified()
        || m_content->distractionsString()->isModified();
}

// The fingerprint kept is the one of the bytes read, taken before they are parsed: another
// program's later change then differs from it, and the watch reports that change.
ReadResult Document::read(const QString &path)
{
    QByteArray bytes;
    QString error;
    const FileFingerprint file = FileFingerprint::readStable(path, bytes, error, maxFileSize);
    if (!error.isEmpty())
        return { error };
    const ReadResult result = m_content->readFileData(std::move(bytes));
    if (result.ok()) {
        setModified(false);
        setFile(path, file);
    }
    return result;
}

QString Document::save(const QString &path)
{
    const QByteArray bytes = m_content->fileData();
    if (bytes.size() > maxFileSize)
        return tr("the document is larger than 64 MiB, so it could not be opened again");
    // A file that another program deleted is written anew as private as it was.
    const QFileDevice::Permissions permissions = QFileInfo(path).absoluteFilePath() == m_filePath
        ? m_filePermissions
        : QFileDevice::Permissions();
    if (const QString error = writeFileSafely(path, bytes, permissions); !error.isEmpty())
        return error;
    setModified(false);
    setFile(path, bytes);
    discardJournal();
    return QString();
}

ReadResult Document::revert()
{
    SingleViewController *view = m_window ? m_window->viewController() : nullptr;
    const QList<CaretPosition> carets = view ? view->caretPositions() : QList<CaretPosition>();
    const ReadResult result = read(m_filePath);
    if (!result.ok())
        return result;
    discardJournal();
    if (view) {
        view->setRepresentedObject(m_content);
        view->setCaretPositions(carets);
    }
    return result;
}

void Document::recover(const QString &journalId, const JournalEntry &entry)
{
    m_content->readFileData(entry.documentData);
    m_journalId = journalId;
    m_filePath = entry.path;
    m_file.setFile(m_filePath, entry.file);
    setModified(true);
    checkFile();
}

FileMonitor::State Document::checkFile(FileMonitor::Compare how)
{
    return m_file.check(how);
}

void Document::writeJournal()
{
    m_journalTimer.stop();
    if (!m_journal || (!m_journalPending && !hasUnkeptEdits()))
        return;
    m_journalPending = false;
    if (isModified() && !m_journalDiscarded)
        m_journal->write(journalId(), m_filePath, m_file.known(), m_content->snapshot());
    else if (!m_journalId.isEmpty())
        m_journal->remove(m_journalId);
}

void Document::discardJournal()
{
    m_journalTimer.stop();
    m_journalDiscarded = true;
    if (m_journal && !m_journalId.isEmpty())
        m_journal->remove(m_journalId);
}

bool Document::hasUnkeptEdits() const
{
    return m_journal && isModified() && !m_journalDiscarded
        && (m_journalId.isEmpty() || m_journal->failure(m_journalId).isFailure());
}

void Document::makeWindow(QSettings *settings)
{
    m_window = std::make_unique<SingleWindowController>(settings);
    m_window->viewController()->setRepresentedObject(m_content);
    m_window->fillScreen();
    updateNotice();
    connect(m_window.get(), &SingleWindowController::activated, this, [this] { checkFile(); });
    updateTitle();
}

void Document::setModified(bool modified)
{
    for (QTextDocument *pane :
        { m_content->doingString(), m_content->todoString(), m_content->distractionsString() })
        pane->setModified(modified);
    updateTitle();
}

void Document::setFile(const QString &path, QByteArrayView bytes)
{
    setFile(path, FileFingerprint::of(path, bytes));
}

// A save cut short by a kill or a power cut left its temporary file beside this one; the file
// just read or written is whole, so that file is of no more use.
void Document::setFile(const QString &path, const FileFingerprint &file)
{
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_filePermissions = QFile::permissions(m_filePath);
    m_textWhenFileWentMissing.clear();
    m_file.setFile(m_filePath, file);
    removeLeftoverTemporaryFiles(m_filePath);
    showNotice(QString());
    updateTitle();
}

void Document::setTimeLeft(const QString &timeLeft)
{
    m_timeLeft = timeLeft;
    updateTitle();
}

void Document::updateTitle()
{
    if (!m_window)
        return;
    const QString name = displayName() + QStringLiteral("[*]");
    m_window->setWindowTitle(m_timeLeft.isEmpty()
            ? name
            : tr("%1 – %2", "the countdown's time left, the document's name")
                  .arg(m_timeLeft, name));
    m_window->setWindowModified(isModified());
}

void Document::noteEdit()
{
    m_journalDiscarded = false;
    m_journalPending = true;
    if (m_journal && !m_journalTimer.isActive())
        m_journalTimer.start();
}

// Each version of a changed file comes here, so that a file written in steps is reloaded once
// its last step makes it readable.
void Document::fileStateChanged(FileMonitor::State state)
{
    switch (state) {
    case FileMonitor::State::Unchanged:
        // Back as it was: the mark and the recovery file of a file gone missing go with it.
        if (isModified() && !holdsUserEdits()) {
            setModified(false);
            discardJournal();
        }
        m_textWhenFileWentMissing.clear();
        showNotice(QString());
        return;
    case FileMonitor::State::Missing: {
        markFileMissing();
        const QString notice = tr("“%1” was moved or deleted by another program. Save writes it "
                                  "anew.");
        showNotice(notice.arg(displayName()));
        return;
    }
    case FileMonitor::State::Changed:
        break;
    }
    if (!holdsUserEdits()) {
        const ReadResult result = revert();
        if (result.ok()) {
            qCDebug(lcQuillfold) << "reloaded" << m_filePath;
            return;
        }
        const QString notice = tr("“%1” was changed by another program and cannot be read: %2");
        showNotice(notice.arg(displayName(), result.error));
        return;
    }
    const QString notice = tr("“%1” was changed by another program. Your changes here are not "
                              "saved; saving will ask before it overwrites the file.");
    showNotice(notice.arg(displayName()));
}

// The text now exists only here: the modified mark says so, and it goes to a recovery file as
// an edit would, even after a save or a revert let the last one go. The text of that moment is
// kept: a document that still holds it when the file comes back has no edit of the user's.
void Document::markFileMissing()
{
    if (!holdsUserEdits())
        m_textWhenFileWentMissing = m_content->fileData();
    m_content->doingString()->setModified(true);
    noteEdit();
}

// Compares texts, not edit signals: a document tells of changes of formats alone too. Once the text
// differs from the one the missing file left, its edits are real for good.
bool Document::holdsUserEdits()
{
    if (!m_textWhenFileWentMissing.isEmpty() && m_content->fileData() != m_textWhenFileWentMissing)
        m_textWhenFileWentMissing.clear();
    return isModified() && m_textWhenFileWentMissing.isEmpty();
}

void Document::showNotice(const QString &notice)
{
    m_notice = notice;
    updateNotice();
}

// The file's notice and the recovery file's, one above the other: both may hold at once.
void Document::updateNotice()
{
    if (!m_window)
        return;
    const QString journal = journalNotice();
    m_window->setNotice(
        m_notice.isEmpty() || journal.isEmpty() ? m_notice + journal : m_notice + u'\n' + journal);
}

QString Document::journalNotice() const
{
    const RecoveryJournal::Failure failure = m_journal && !m_journalId.isEmpty()
        ? m_journal->failure(m_journalId)
        : RecoveryJournal::Failure();
    if (!failure.isFailure())
        return {};
    if (failure.tooLarge)
        return tr("“%1” is larger than 64 MiB: too large to keep in a recovery file or to save. "
                  "Cut it down to keep your edits.")
            .arg(displayName());
    return tr("Your unsaved edits to “%1” cannot be kept in a recovery file: %2. Save them to "
              "keep them.")
        .arg(displayName(), failure.reason);
}

QString Document::journalId()
{
    if (m_journalId.isEmpty())
        m_journalId = RecoveryJournal::newId();
    return m_journalId;
}

void Document::enableWindow(Pane pane)
{
    qCDebug(lcQuillfold) << "Document::enableWindow invoked";
    m_window->viewController()->focusPane(pane);
}
