// SPDX-License-Identifier: MIT
#include "crashreporter.h"

#include "base/logging.h"
#include "base/readwholefile.h"
#include "crashevents.h"
#include "crashhandler.h"
#include "gzip.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr qsizetype maxPendingReports = 20;
// The handler gives up within five seconds (its alarm); a report still unfinished long after
// belongs to a process that was ended while it wrote.
constexpr qint64 abandonedAfterSeconds = 60;
constexpr int transferTimeoutMs = 30000;
constexpr char clientName[] = "quillfold/" QUILLFOLD_VERSION;
constexpr char sendingRecordName[] = "sending-record.json";
// How much of a refusal's explanation the log repeats.
constexpr qsizetype maxExplanationLength = 200;
// The most of an answer's body that is read: the explanation needs its start, nothing else its
// rest, and a server must not be able to fill the memory with an endless one.
constexpr qsizetype maxAnswerBodySize = 4096;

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

// Moves what the reply holds into body, up to its most; true once body is full. An aborted
// reply is closed and holds nothing.
bool takeAnswerBody(QNetworkReply *reply, QByteArray &body)
{
    if (reply->isOpen())
        body.append(reply->read(maxAnswerBodySize - body.size()));
    return body.size() >= maxAnswerBodySize;
}

bool isDelivered(int status)
{
    return status >= 200 && status < 300;
}

void warnRefused(const QJsonObject &event, const QString &status, const QString &explanation)
{
    const bool report = itemCategory(event) == QLatin1String("error");
    qCWarning(lcQuillfold).noquote()
        << QStringLiteral("the crash report server refused a %1 (%2): %3")
               .arg(report ? QStringLiteral("crash report") : QStringLiteral("launch trace"),
                   status, explanation);
}

// Why the server refused a request, in its own words: the X-Sentry-Error header or the detail
// of a JSON body, else the start of the body.
QString explanation(QNetworkReply *reply, const QByteArray &body)
{
    QByteArray text = reply->rawHeader("X-Sentry-Error");
    if (text.isEmpty()) {
        const QString detail = QJsonDocument::fromJson(body).object().value("detail").toString();
        text = detail.isEmpty() ? body.simplified() : detail.toUtf8();
    }
    return QString::fromUtf8(text.left(maxExplanationLength));
}

// No server answered, or the answer was a redirect, which is not followed: the same request
// may be taken later.
bool isUnanswered(int status)
{
    return status == 0 || (status >= 300 && status < 400);
}

// The protocol's reason for an event the server did not take, by the answer's status.
QString dropReason(int status)
{
    if (isUnanswered(status))
        return QStringLiteral("network_error");
    return status == 429 ? QStringLiteral("ratelimit_backoff") : QStringLiteral("send_error");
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

CrashReporter *CrashReporter::running()
{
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
    , m_record(options.reportDirectory() + QLatin1Char('/') + QLatin1String(sendingRecordName))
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

void CrashReporter::setSendingEnabled(bool enabled)
{
    m_options.setSendingEnabled(enabled);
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
        m_record.discard(QStringLiteral("queue_overflow"), QStringLiteral("error"));
        say(QStringLiteral("dropped report %1 (more than %2 pending)")
                .arg(oldest)
                .arg(maxPendingReports));
    }
    if (m_endpoint && m_options.sendingEnabled()) {
        for (const QString &name : std::as_const(names))
            m_queue.append(directory.filePath(name));
    }
    sendNextReport();
}

// One report at a time, so that a server that asks to wait is asked no more.
void CrashReporter::sendNextReport()
{
    while (!m_queue.isEmpty()) {
        const QString path = m_queue.takeFirst();
        if (!m_options.sendingEnabled()) {
            say(QStringLiteral("kept report %1 (sending was turned off)")
                    .arg(QFileInfo(path).fileName()));
            continue;
        }
        if (m_record.isLimited(QStringLiteral("error"), QDateTime::currentDateTimeUtc())) {
            say(QStringLiteral("kept report %1 (the server asked to wait)")
                    .arg(QFileInfo(path).fileName()));
            continue;
        }
        if (sendReport(path))
            return;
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
    if (!m_endpoint)
        return;
    if (!m_options.sendingEnabled()) {
        say(QStringLiteral("crash reports are not sent: turned off in the Help menu"));
        return;
    }
    const QString category = QStringLiteral("transaction");
    const double rate = m_options.tracesSampleRate();
    if (QRandomGenerator::global()->generateDouble() >= rate) {
        m_record.discard(QStringLiteral("sample_rate"), category);
        return;
    }
    if (m_record.isLimited(category, QDateTime::currentDateTimeUtc())) {
        m_record.discard(QStringLiteral("ratelimit_backoff"), category);
        say(QStringLiteral("dropped launch trace (the server asked to wait)"));
        return;
    }
    post(
        launchEvent(start, durationNs, rate), [this, category](int status, const QString &outcome) {
            if (!isDelivered(status))
                m_record.discard(dropReason(status), category);
            say(QStringLiteral("%1 launch trace (%2)")
                    .arg(isDelivered(status) ? "sent" : "dropped", outcome));
        });
}

// Whether the report went out; one that cannot be read is dropped at once. A report is kept
// only when no server answered it: any other answer but success drops it, as the server will
// not take it later either.
bool CrashReporter::sendReport(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const Result<QByteArray> text = readWholeFile(path);
    const QJsonObject event = text.ok() ? crashEvent(text.value()) : QJsonObject();
    if (event.isEmpty()) {
        QFile::remove(path);
        m_record.discard(QStringLiteral("internal_sdk_error"), QStringLiteral("error"));
        say(QStringLiteral("dropped report %1 (unreadable%2)")
                .arg(name, text.ok() ? QString() : QStringLiteral(": ") + text.error()));
        return false;
    }
    post(event, [this, path, name](int status, const QString &outcome) {
        const bool kept = isUnanswered(status);
        if (!kept)
            QFile::remove(path);
        if (!kept && !isDelivered(status))
            m_record.discard(dropReason(status), QStringLiteral("error"));
        const char *verb = isDelivered(status) ? "sent" : kept ? "kept" : "dropped";
        say(QStringLiteral("%1 report %2 (%3)").arg(verb, name, outcome));
        sendNextReport();
    });
    return true;
}

// The client report rides on one request at a time, so that no drop is told of twice.
void CrashReporter::post(const QJsonObject &event, const Answered &answered)
{
    const QJsonObject clientReport = m_clientReportInFlight
        ? QJsonObject()
        : m_record.clientReport(QDateTime::currentDateTimeUtc());
    m_clientReportInFlight = !clientReport.isEmpty() || m_clientReportInFlight;
    ++m_outstanding;
    QNetworkReply *reply = m_network->post(request(), body(event, clientReport));
    const auto answerBody = std::make_shared<QByteArray>();
    reply->setReadBufferSize(maxAnswerBodySize);
    connect(reply, &QNetworkReply::readyRead, this, [reply, answerBody] {
        // Aborting drops the reply's buffer, so what is kept is read out first.
        if (takeAnswerBody(reply, *answerBody))
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, event, clientReport, answered, answerBody] {
            takeAnswerBody(reply, *answerBody);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            m_record.takeAnswer(status, reply->rawHeader("X-Sentry-Rate-Limits"),
                reply->rawHeader("Retry-After"), QDateTime::currentDateTimeUtc());
            if (!clientReport.isEmpty()) {
                m_clientReportInFlight = false;
                if (isDelivered(status))
                    m_record.reported(clientReport);
            }
            const QString outcome = status == 0 ? reply->errorString() : QString::number(status);
            if (!isUnanswered(status) && !isDelivered(status))
                warnRefused(event, outcome, explanation(reply, *answerBody));
            answered(status, outcome);
            reply->deleteLater();
            --m_outstanding;
            emitIdleWhenDone();
        });
}

QNetworkRequest CrashReporter::request() const
{
    QNetworkRequest request(m_endpoint->envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-sentry-envelope");
    request.setHeader(QNetworkRequest::UserAgentHeader, clientName);
    request.setRawHeader("X-Sentry-Auth",
        QByteArray("Sentry sentry_version=7, sentry_key=") + m_endpoint->publicKey().toLatin1()
            + ", sentry_client=" + clientName);
    request.setRawHeader("Content-Encoding", "gzip");
    // A redirect could carry the report elsewhere, perhaps unencrypted.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}

QByteArray CrashReporter::body(const QJsonObject &event, const QJsonObject &clientReport) const
{
    return gzipCompressed(envelope(event, m_options.endpoint(), clientReport));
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
