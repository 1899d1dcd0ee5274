// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The settings the crash reporting client starts with, filled in by the start callback.
class CrashReporterOptions
{
public:
    QString endpoint() const { return m_endpoint; }
    /// The crash report endpoint, https://PUBLICKEY@HOST/PROJECT; empty sends nothing.
    void setEndpoint(const QString &endpoint) { m_endpoint = endpoint; }

    bool debug() const { return m_debug; }
    /// Whether the client writes a line on standard error for each thing it does.
    void setDebug(bool debug) { m_debug = debug; }

    double tracesSampleRate() const { return m_tracesSampleRate; }
    /// The share of traced operations (the launch) that are sent, from 0 to 1.
    void setTracesSampleRate(double rate) { m_tracesSampleRate = rate; }

    bool sendingEnabled() const { return m_sendingEnabled; }
    /// Whether the user lets reports and launch traces be sent; when not, reports only wait.
    void setSendingEnabled(bool enabled) { m_sendingEnabled = enabled; }

    QString reportDirectory() const { return m_reportDirectory; }
    /// Where reports wait to be sent; by default "crash-reports" in the app's data folder.
    void setReportDirectory(const QString &directory) { m_reportDirectory = directory; }

private:
    QString m_endpoint;
    bool m_debug = false;
    double m_tracesSampleRate = 0.0;
    bool m_sendingEnabled = true;
    QString m_reportDirectory;
};
