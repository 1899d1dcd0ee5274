// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// The configured crash report endpoint: the build's value, or the environment variable
/// QUILLFOLD_CRASH_REPORT_ENDPOINT when it is set (set and empty turns sending off).
QString crashReportEndpoint();

/// A checked crash report endpoint of the form https://PUBLICKEY@HOST/PROJECT: a key of 32
/// hexadecimal digits and a decimal project number. Plain http is taken only for a loopback
/// host, so reports never leave the machine unencrypted.
class CrashEndpoint
{
public:
    /// The endpoint that text names, or none when it is malformed.
    static std::optional<CrashEndpoint> parse(const QString &text);

    QString publicKey() const { return m_publicKey; }
    QString project() const { return m_project; }
    /// Where envelopes are posted: /api/PROJECT/envelope/ on the endpoint's host.
    QUrl envelopeUrl() const { return m_envelopeUrl; }

private:
    QString m_publicKey;
    QString m_project;
    QUrl m_envelopeUrl;
};
