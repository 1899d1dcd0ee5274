// SPDX-License-Identifier: MIT
#pragma once

#include "crashendpoint.h"
#include "crashreporteroptions.h"
#include "sendingrecord.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QDateTime;
class QDir;
class QJsonObject;
class QNetworkAccessManager;
class QNetworkRequest;

/// The crash and error reporting client. A fatal signal leaves a report file in the report
/// directory; the next start posts the pending reports one by one to the endpoint, as
/// envelopes of the open Sentry protocol (gzipped, authenticated with X-Sentry-Auth). A report
/// is deleted once delivered, kept after a network error for a later start, and dropped on any
/// other answer, which the log tells of with the server's reason. The server's rate limits
/// (X-Sentry-Rate-Limits, or Retry-After with a 429) hold across starts: while they last,
/// reports wait and launch traces are dropped. What was dropped is counted and told to the
/// server as a client report riding on the next envelope. At most 20 reports wait; the oldest
/// go first. A report the handler left unfinished is never sent, and removed once it is a
/// minute old. It also sends the launch trace. While the user has turned sending off, nothing
/// goes out and the reports wait.
class CrashReporter : public QObject
{
    Q_OBJECT

public:
    using Configure = std::function<void(CrashReporterOptions &)>;

    /// Starts the process's one client, whose options configure fills in: fatal signals are
    /// caught from now on, and the pending reports go out once the event loop runs. A second
    /// call changes nothing and returns the running client.
    static CrashReporter *start(const Configure &configure);
    /// The client that start made, or null before.
    static CrashReporter *running();
    /// Marks the start of the launch; call it first thing in main.
    static void markLaunchStart();
    /// Marks the end of the launch, when the first window is shown. The launch trace goes out
    /// once both this and start have happened, in either order.
    static void launchFinished();

    /// A client that neither catches signals nor sends anything until asked.
    explicit CrashReporter(const CrashReporterOptions &options, QObject *parent = nullptr);

    /// Whether what is sent from now on may go out; reports that may not keep waiting.
    void setSendingEnabled(bool enabled);

    /// Sends each pending report, after dropping the oldest beyond 20.
    void sendPendingReports();
    /// Sends the trace of a launch when a random number from 0 to 1 falls below the sample rate.
    void traceLaunch(const QDateTime &start, qint64 durationNs);

signals:
    /// Every request sent so far has been answered or has failed.
    void idle();

private:
    using Answered = std::function<void(int status, const QString &outcome)>;

    void removeAbandonedReports(QDir &directory);
    void sendNextReport();
    bool sendReport(const QString &path);
    void post(const QJsonObject &event, const Answered &answered);
    QNetworkRequest request() const;
    QByteArray body(const QJsonObject &event, const QJsonObject &clientReport) const;
    void emitIdleWhenDone();
    void say(const QString &line) const;

    CrashReporterOptions m_options;
    std::optional<CrashEndpoint> m_endpoint;
    QNetworkAccessManager *m_network;
    SendingRecord m_record;
    // The reports still to send this start.
    QStringList m_queue;
    bool m_clientReportInFlight = false;
    int m_outstanding = 0;
};
