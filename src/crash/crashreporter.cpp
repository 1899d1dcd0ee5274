// SPDX-License-Identifier: MIT
#include "crashreporter.h"

#include "base/safefile.h"
#include "crashevents.h"
#include "crashhandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

constexpr qsizetype maxPendingReports = 20;
// The handler gives up within five seconds (its alarm); a report still unfinished long after
// belongs to a process that was ended while it wrote.
constexpr qint64 abandonedAfterSeconds = 60;
constexpr int transferTimeoutMs = 30000;
constexpr char clientName[] = "quillfold-crash/" QUILLFOLD_VERSION;

// The signal handler needs process-wide state anyway; the running client and the launch
// timing sit beside it so that main and the first window can reach them.
QPointer<CrashReporter> s_running;
QElapsedTimer s_launchTimer;
QDateTime s_launchStart;
qint64 s_launchDurationNs = -1;

QString nameFilter(const char *suffix)
{
    return QLatin1Char('*') + QLatin1String(suffix);
}

bool isDelivered(int status)
{
    return status >= 200 && status < 300;
}

// A 4xx other than "too many requests" says this report will never be taken.
bool isRefused(int status)
{
    return status >= 400 && status < 500 && status != 429;
}

} // namespace

CrashReporter *CrashReporter::start(const Configure &configure)
{
    if (s_running)
        return s_running;
    CrashReporterOptions options;
    options.setReportDirectory(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/crash-reports"));
    configure(options);
    s_running = new CrashReporter(options, QCoreApplication::instance());
    installCrashHandler(options.reportDirectory(), options.debug());
    QTimer::singleShot(0, s_running, &CrashReporter::sendPendingReports);
    if (s_launchDurationNs >= 0)
        s_running->traceLaunch(s_launchStart, s_launchDurationNs);
    return s_running;
}

void CrashReporter::markLaunchStart()
{
    s_launchStart = QDateTime::currentDateTimeUtc();
    s_launchTimer.start();
}

void CrashReporter::launchFinished()
{
    if (!s_launchTimer.isValid() || s_launchDurationNs >= 0)
        return;
    s_launchDurationNs = s_launchTimer.nsecsElapsed();
    if (s_running)
        s_running->traceLaunch(s_launchStart, s_launchDurationNs);
}

CrashReporter::CrashReporter(const CrashReporterOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_endpoint(CrashEndpoint::parse(options.endpoint()))
    , m_network(new QNetworkAccessManager(this))
{
    if (options.endpoint().isEmpty())
        say(QStringLiteral("no crash report endpoint; reports are kept, not sent"));
    else if (!m_endpoint)
        say(QStringLiteral("malformed crash report endpoint (not https://PUBLICKEY@HOST/PROJECT); "
                           "reports are kept, not sent"));
    // Reports hold only program data, but they are the user's: no one else reads them.
    QDir().mkpath(options.reportDirectory());
    QFile::setPermissions(options.reportDirectory(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void CrashReporter::sendPendingReports()
{
    QDir directory(m_options.reportDirectory());
    removeAbandonedReports(directory);
    QStringList names
        = directory.entryList({ nameFilter(crashReportSuffix) }, QDir::Files, QDir::Name);
    while (names.size() > maxPendingReports) {
        const QString oldest = names.takeFirst();
        directory.remove(oldest);
        say(QStringLiteral("dropped report %1 (more than %2 pending)")
                .arg(oldest)
                .arg(maxPendingReports));
    }
    if (m_endpoint) {
        for (const QString &name : std::as_const(names))
            sendReport(directory.filePath(name));
    }
    QTimer::singleShot(0, this, &CrashReporter::emitIdleWhenDone);
}

void CrashReporter::removeAbandonedReports(QDir &directory)
{
    const QDateTime abandoned = QDateTime::currentDateTimeUtc().addSecs(-abandonedAfterSeconds);
    const QString filter = nameFilter(crashReportSuffix) + QLatin1String(crashReportPartSuffix);
    const QFileInfoList parts = directory.entryInfoList({ filter }, QDir::Files);
    for (const QFileInfo &part : parts) {
        if (part.lastModified() < abandoned && directory.remove(part.fileName()))
            say(QStringLiteral("removed unfinished report %1").arg(part.fileName()));
    }
}

void CrashReporter::traceLaunch(const QDateTime &start, qint64 durationNs)
{
    const double rate = m_options.tracesSampleRate();
    if (!m_endpoint || QRandomGenerator::global()->generateDouble() >= rate)
        return;
    post(launchEvent(start, durationNs, rate), [this](int status, const QString &outcome) {
        say(QStringLiteral("%1 launch trace (%2)")
                .arg(isDelivered(status) ? "sent" : "lost", outcome));
    });
}

void CrashReporter::sendReport(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray text;
    const QString problem = readWholeFile(path, text);
    const QJsonObject event = problem.isEmpty() ? crashEvent(text) : QJsonObject();
    if (event.isEmpty()) {
        QFile::remove(path);
        say(QStringLiteral("dropped report %1 (unreadable%2)")
                .arg(name, problem.isEmpty() ? QString() : QStringLiteral(": ") + problem));
        return;
    }
    post(event, [this, path, name](int status, const QString &outcome) {
        const bool gone = isDelivered(status) || isRefused(status);
        if (gone)
            QFile::remove(path);
        const char *verb = isDelivered(status) ? "sent" : gone ? "dropped" : "kept";
        say(QStringLiteral("%1 report %2 (%3)").arg(verb, name, outcome));
    });
}

void CrashReporter::post(const QJsonObject &event, const Answered &answered)
{
    QNetworkRequest request(m_endpoint->envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-quillfold-envelope");
    request.setHeader(QNetworkRequest::UserAgentHeader, clientName);
    request.setRawHeader("X-Quillfold-Auth",
        "Quillfold key=" + m_endpoint->publicKey().toLatin1() + ", client=" + clientName);
    // A redirect could carry the report elsewhere, perhaps unencrypted.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    ++m_outstanding;
    QNetworkReply *reply = m_network->post(request, envelope(event));
    connect(reply, &QNetworkReply::finished, this, [this, reply, answered] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answered(status, status != 0 ? QString::number(status) : reply->errorString());
        reply->deleteLater();
        --m_outstanding;
        emitIdleWhenDone();
    });
}

void CrashReporter::emitIdleWhenDone()
{
    if (m_outstanding == 0)
        emit idle();
}

void CrashReporter::say(const QString &line) const
{
    if (!m_options.debug())
        return;
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}
