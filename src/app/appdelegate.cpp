// SPDX-License-Identifier: MIT
#include "appdelegate.h"

#include "document/documentcontroller.h"

#include <QCoreApplication>

AppDelegate::AppDelegate(QSettings *settings, DocumentPrompts *prompts, QObject *parent)
    : QObject(parent)
    , m_documentController(new DocumentController(settings, prompts, this))
{
    connect(m_documentController, &DocumentController::lastDocumentClosed,
        QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void AppDelegate::applicationDidFinishLaunching(const QStringList &files)
{
    for (const QString &file : files)
        m_documentController->openDocument(file);
    if (m_documentController->documents().isEmpty() && files.isEmpty())
        reopenMostRecentDocument();
    if (m_documentController->documents().isEmpty())
        m_documentController->openUntitledDocumentAndDisplay();
}

void AppDelegate::reopenMostRecentDocument()
{
    const QStringList recent = m_documentController->recentDocuments();
    if (recent.isEmpty() || !m_documentController->openDocument(recent.first()))
        m_documentController->openUntitledDocumentAndDisplay();
}
