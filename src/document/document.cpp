// SPDX-License-Identifier: MIT
#include "document.h"

#include "content/content.h"
#include "platform/logging.h"
#include "singleviewcontroller.h"
#include "singlewindowcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

Document::Document(QObject *parent)
    : QObject(parent)
    , m_content(new Content(QString(), QString(), QString(), this))
{
    for (QTextDocument *pane :
        { m_content->doingString(), m_content->todoString(), m_content->distractionsString() })
        connect(pane, &QTextDocument::modificationChanged, this,
            [this] { emit modifiedChanged(isModified()); });
    connect(this, &Document::modifiedChanged, this, &Document::updateTitle);
}

Document::~Document() = default;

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
    const ReadResult result = m_content->readFileData(file.readAll());
    if (result.ok()) {
        m_filePath = QFileInfo(path).absoluteFilePath();
        setModified(false);
    }
    return result;
}

QString Document::save(const QString &path)
{
    const QByteArray bytes = m_content->fileData();
    if (bytes.size() > maxFileSize)
        return tr("the document is larger than 64 MiB, so it could not be opened again");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    m_filePath = QFileInfo(path).absoluteFilePath();
    setModified(false);
    return QString();
}

ReadResult Document::revert()
{
    const ReadResult result = read(m_filePath);
    if (result.ok() && m_window)
        m_window->viewController()->setRepresentedObject(m_content);
    return result;
}

void Document::makeWindow(QSettings *settings)
{
    m_window = std::make_unique<SingleWindowController>(settings);
    m_window->viewController()->setRepresentedObject(m_content);
    m_window->fillScreen();
    updateTitle();
}

void Document::setModified(bool modified)
{
    for (QTextDocument *pane :
        { m_content->doingString(), m_content->todoString(), m_content->distractionsString() })
        pane->setModified(modified);
    updateTitle();
}

void Document::updateTitle()
{
    if (!m_window)
        return;
    m_window->setWindowTitle(displayName() + QStringLiteral("[*]"));
    m_window->setWindowModified(isModified());
}

void Document::enableWindow(Pane pane)
{
    qCDebug(lcQuillfold) << "Document::enableWindow invoked";
    m_window->viewController()->focusPane(pane);
}
