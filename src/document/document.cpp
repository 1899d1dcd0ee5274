// SPDX-License-Identifier: MIT
#include "document.h"

#include "base/logging.h"
#include "base/safefile.h"
#include "content/content.h"
#include "recovery/recoveryfile.h"
#include "recovery/recoveryfilekeeper.h"
#include "singleviewcontroller.h"
#include "singlewindowcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <tuple>

Document::Document(RecoveryFileStore *store, QObject *parent)
    : QObject(parent)
    , m_content(new Content(QString(), QString(), QString(), this))
    , m_recoveryFile(new RecoveryFileKeeper(
          store, m_content,
          [this] {
              return RecoveryFileKeeper::DocumentState { isModified(), m_filePath,
                  m_fileMonitor.known() };
          },
          this))
{
    for (QTextDocument *pane :
        { m_content->doingString(), m_content->todoString(), m_content->distractionsString() })
        connect(pane, &QTextDocument::modificationChanged, this,
            [this] { emit modifiedChanged(isModified()); });
    connect(this, &Document::modifiedChanged, this, &Document::updateTitle);
    connect(&m_fileMonitor, &FileMonitor::stateChanged, this, &Document::fileStateChanged);
    connect(m_recoveryFile, &RecoveryFileKeeper::noticeChanged, this, &Document::updateNotice);
}

// The window goes first, while the documents that its panes show and the recovery file's
// timer that their changes reach are still alive.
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
Result<> Document::read(const QString &path)
{
    FileFingerprint file;
    Result<QByteArray> bytes = FileFingerprint::readStable(path, file, maxFileSize);
    if (!bytes.ok())
        return Unexpected(bytes.error());
    Result<> result = m_content->readFileData(std::move(bytes).value());
    if (result.ok()) {
        setModified(false);
        setFile(path, file);
    }
    return result;
}

Result<> Document::save(const QString &path)
{
    const QByteArray bytes = m_content->fileData();
    if (bytes.size() > maxFileSize)
        return Unexpected(
            tr("the document is larger than 64 MiB, so it could not be opened again"));
    // A file that another program deleted is written anew as private as it was.
    const QFileDevice::Permissions permissions = QFileInfo(path).absoluteFilePath() == m_filePath
        ? m_filePermissions
        : QFileDevice::Permissions();
    if (Result<> written = writeFileSafely(path, bytes, permissions); !written.ok())
        return written;
    setModified(false);
    setFile(path, bytes);
    m_recoveryFile->discard();
    return {};
}

Result<> Document::revert()
{
    SingleViewController *view = m_window ? m_window->viewController() : nullptr;
    const QList<CaretPosition> carets = view ? view->caretPositions() : QList<CaretPosition>();
    Result<> result = read(m_filePath);
    if (!result.ok())
        return result;
    m_recoveryFile->discard();
    if (view) {
        view->setRepresentedObject(m_content);
        view->setCaretPositions(carets);
    }
    return result;
}

void Document::recover(const QString &id, const RecoveryFile &file)
{
    // Its texts were read when it was offered, so they are not refused now.
    std::ignore = m_content->readFileData(file.documentData);
    m_recoveryFile->setId(id);
    m_filePath = file.path;
    m_fileMonitor.setFile(m_filePath, file.known);
    setModified(true);
    checkFile();
}

FileMonitor::State Document::checkFile(FileMonitor::Compare how)
{
    return m_fileMonitor.check(how);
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
    m_fileMonitor.setFile(m_filePath, file);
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

// Each version of a changed file comes here, so that a file written in steps is reloaded once
// its last step makes it readable.
void Document::fileStateChanged(FileMonitor::State state)
{
    switch (state) {
    case FileMonitor::State::Unchanged:
        // Back as it was: the mark and the recovery file of a file gone missing go with it.
        if (isModified() && !holdsUserEdits()) {
            setModified(false);
            m_recoveryFile->discard();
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
        const Result<> result = revert();
        if (result.ok()) {
            qCDebug(lcQuillfold) << "reloaded" << m_filePath;
            return;
        }
        const QString notice = tr("“%1” was changed by another program and cannot be read: %2");
        showNotice(notice.arg(displayName(), result.error()));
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
    m_recoveryFile->noteEdit();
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
    const QString recovery = m_recoveryFile->notice(displayName());
    m_window->setNotice(m_notice.isEmpty() || recovery.isEmpty() ? m_notice + recovery
                                                                 : m_notice + u'\n' + recovery);
}

void Document::enableWindow(Pane pane)
{
    qCDebug(lcQuillfold) << "Document::enableWindow invoked";
    m_window->viewController()->focusPane(pane);
}
