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
}

// The window goes first: its highlighter edits the Doing text as it is destroyed, and that edit
// reaches noteEdit, which needs the journal timer still alive.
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

ReadResult Document::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { file.errorString() };
    if (file.size() > maxFileSize)
        return { tr("the file is larger than 64 MiB") };
    QByteArray bytes;
    if (const QString error = readWholeFile(file, bytes); !error.isEmpty())
        return { error };
    const ReadResult result = m_content->readFileData(bytes);
    if (result.ok()) {
        setModified(false);
        setFile(path, bytes);
    }
    return result;
}

QString Document::save(const QString &path)
{
    const QByteArray bytes = m_content->fileData();
    if (bytes.size() > maxFileSize)
        return tr("the document is larger than 64 MiB, so it could not be opened again");
    if (const QString error = writeFileSafely(path, bytes); !error.isEmpty())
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
    if (!m_journal)
        return;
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

void Document::makeWindow(QSettings *settings)
{
    m_window = std::make_unique<SingleWindowController>(settings);
    m_window->viewController()->setRepresentedObject(m_content);
    m_window->fillScreen();
    m_window->setNotice(m_notice);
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
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_file.setFile(m_filePath, FileFingerprint::of(m_filePath, bytes));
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
    if (m_journal && !m_journalTimer.isActive())
        m_journalTimer.start();
}

void Document::fileStateChanged(FileMonitor::State state)
{
    switch (state) {
    case FileMonitor::State::Unchanged:
        showNotice(QString());
        return;
    case FileMonitor::State::Missing:
        m_content->doingString()->setModified(true);
        showNotice(tr("“%1” was moved or deleted by another program. Save writes it anew.")
                       .arg(displayName()));
        return;
    case FileMonitor::State::Changed:
        break;
    }
    if (!isModified()) {
        if (const ReadResult result = revert(); !result.ok())
            showNotice(tr("“%1” was changed by another program and cannot be read: %2")
                           .arg(displayName(), result.error));
        else
            qCDebug(lcQuillfold) << "reloaded" << m_filePath;
        return;
    }
    showNotice(tr("“%1” was changed by another program. Your changes here are not saved; "
                  "saving will ask before it overwrites the file.")
                   .arg(displayName()));
}

void Document::showNotice(const QString &notice)
{
    m_notice = notice;
    if (m_window)
        m_window->setNotice(notice);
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
