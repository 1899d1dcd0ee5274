// SPDX-License-Identifier: MIT
#include "appdelegate.h"

#include "autostart.h"
#include "base/commandprogram.h"
#include "base/logging.h"
#include "countdown/countdowncontroller.h"
#include "crash/crashreporter.h"
#include "document/document.h"
#include "document/documentcontroller.h"
#include "document/newday.h"
#include "document/settingskeys.h"
#include "document/singlewindowcontroller.h"
#include "launcheractivation.h"
#include "recovery/recoveryfilestore.h"
#include "startrequest.h"
#include "traymenu.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSettings>
#include <QWindow>

#include <utility>

AppDelegate::AppDelegate(QSettings *settings, DocumentPrompts *prompts,
    StartCrashReporting startCrashReporting, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_documentController(new DocumentController(settings, prompts, this))
    , m_autostart(new Autostart(Autostart::defaultEntryPath(), commandProgram(), prompts, this))
    , m_startCrashReporting(std::move(startCrashReporting))
{
    new NewDay(m_documentController, &QDate::currentDate, this);
    CountdownController *countdown = m_documentController->countdownController();
    new TrayMenu(countdown->trayMenu(), countdown->commands().constFirst(), m_documentController,
        m_autostart, this);
    connect(m_documentController, &DocumentController::documentOpened, m_autostart,
        [this](Document *document) { m_autostart->serve(document->window()); });
    connect(m_documentController, &DocumentController::lastDocumentClosed,
        QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &AppDelegate::commitData,
        Qt::DirectConnection);
    // On Wayland a window gets the keys before Qt makes it the focus window, and shortcuts
    // match only from then on; the line tells when.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [](QWindow *window) {
        qCDebug(lcQuillfold).noquote()
            << "the keyboard is at" << (window ? window->title() : QStringLiteral("no window"));
    });
}

void AppDelegate::applicationDidFinishLaunching(const StartRequest &request)
{
    m_documentController->setOpensHidden(request.hidden);
    m_documentController->registerHotKeys();
    m_startCrashReporting(*m_settings);
    m_documentController->recoverDocuments();
    for (const QString &file : request.files)
        m_documentController->openDocument(file);
    if (m_documentController->documents().isEmpty() && request.files.isEmpty())
        reopenMostRecentDocument();
    if (m_documentController->documents().isEmpty())
        m_documentController->openUntitledDocumentAndDisplay();
    m_documentController->setOpensHidden(false);
    if (request.hidden)
        qCDebug(lcQuillfold) << "started with every window hidden";
    if (request.pane)
        m_documentController->activatePane(*request.pane);
    m_documentController->restoreCountdown();
}

CrashReporter *AppDelegate::startCrashReporting(const QSettings &settings)
{
    return CrashReporter::start([&settings](CrashReporterOptions &options) {
        options.setEndpoint(crashReportEndpoint());
        options.setDebug(true);
        options.setTracesSampleRate(1.0);
        // Sending counts as allowed until a choice is stored in the settings.
        options.setSendingEnabled(settings.value(sendCrashReportsKey, true).toBool());
    });
}

void AppDelegate::refuseRecoveryFiles(const QString &reason)
{
    m_documentController->recoveryFileStore()->refuse(reason);
}

void AppDelegate::reopenMostRecentDocument()
{
    const QStringList recent = m_documentController->recentDocuments();
    if (recent.isEmpty() || !m_documentController->reopenDocument(recent.first()))
        m_documentController->openUntitledDocumentAndDisplay();
}

void AppDelegate::commitData(QSessionManager &manager)
{
    const bool interactive = manager.allowsInteraction();
    if (!m_documentController->commitData(interactive))
        manager.cancel();
    // Only after the questions are done: release lets the session manager go on to other programs'
    // interaction.
    if (interactive)
        manager.release();
}

// Edits that could not be put anywhere keep the program up: the windows come forward with
// their notices, and the user chooses what to do with them.
void AppDelegate::terminate(int signal)
{
    if (!m_documentController->writeRecoveryFiles()) {
        qCWarning(lcQuillfold) << "not ending on signal" << signal
                               << ": unsaved edits could not be kept in recovery files";
        m_documentController->showWindows();
        return;
    }
    qCDebug(lcQuillfold) << "ending on signal" << signal;
    QCoreApplication::exit(0);
}

void AppDelegate::openRequest(const StartRequest &request)
{
    qCDebug(lcQuillfold) << "a later start asks for" << request.files.size() << "files";
    LauncherActivation::offerToken(request);
    m_documentController->setOpensHidden(request.hidden);
    for (const QString &file : request.files)
        m_documentController->openDocument(file);
    m_documentController->setOpensHidden(false);
    if (request.pane)
        m_documentController->activatePane(*request.pane);
    else if (request.files.isEmpty() && !request.hidden)
        m_documentController->showWindows();
    LauncherActivation::announceStartup(request, shownWindows());
}

QList<QWindow *> AppDelegate::shownWindows() const
{
    QList<QWindow *> windows;
    for (const Document *document : m_documentController->documents()) {
        if (document->window()->isVisible())
            windows.append(document->window()->windowHandle());
    }
    return windows;
}
