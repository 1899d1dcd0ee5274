// SPDX-License-Identifier: MIT
#pragma once

#include "crashendpoint.h"
#include "crashreporteroptions.h"

#include <QObject>

#include <functional>
#include <optional>

class QDateTime;
class QDir;
class QJsonObject;
class QNetworkAccessManager;

/// The crash and error reporting client. A fatal signal leaves a report file in the report
/// directory; the next start posts each pending report to the endpoint as an envelope, deletes
/// it once delivered, keeps it after a network error, a 5xx or a 429, and drops it on another
/// 4xx. At most 20 reports wait; the oldest go first. A report the handler left unfinished is
/// never sent, and removed once it is a minute old. It also sends the launch trace.
class CrashReporter : public QObject
{
    Q_OBJECT

public:
    using Configure = std::function<void(CrashReporterOptions &)>;

    /// Starts the process's one client, whose options configure fills in: fatal signals are
    /// caught from now on, and the pending reports go out once the event loop runs. A second
    /// call changes nothing and returns the running client.
    static CrashReporter *start(const Configure &configure);
    /// Marks the start of the launch; call it first thing in main.
    static void markLaunchStart();
    /// Marks the end of the launch, when the first window is shown. The launch trace goes out
    /// once both this and start have happened, in either order.
    static void launchFinished();

    /// A client that neither catches signals nor sends anything until asked.
    explicit CrashReporter(const CrashReporterOptions &options, QObject *parent = nullptr);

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
    void sendReport(const QString &path);
    void post(const QJsonObject &event, const Answered &answered);
    void emitIdleWhenDone();
    void say(const QString &line) const;

    CrashReporterOptions m_options;
    std::optional<CrashEndpoint> m_endpoint;
    QNetworkAccessManager *m_network;
    int m_outstanding = 0;
};
