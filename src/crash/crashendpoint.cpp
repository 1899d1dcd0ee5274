// SPDX-License-Identifier: MIT
#include "crashendpoint.h"

#include <QHostAddress>
#include <QRegularExpression>

// Picks the endpoint text from the environment or the build, and splits such a text into a key, a
// project number and a posting URL. parse checks the whole text before it fills an object, so an
// endpoint it returns has all three parts set.
QString crashReportEndpoint()
{
    const char *name = "QUILLFOLD_CRASH_REPORT_ENDPOINT";
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return QStringLiteral(QUILLFOLD_CRASH_REPORT_ENDPOINT);
}

namespace {

bool isLoopback(const QString &host)
{
    // A host name that is no IP address gives a null QHostAddress, which is not loopback; no name
    // is looked up.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool isAllowedScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("https")
        || (url.scheme() == QLatin1String("http") && isLoopback(url.host()));
}

} // namespace

std::optional<CrashEndpoint> CrashEndpoint::parse(const QString &text)
{
    static const QRegularExpression key(QStringLiteral("^[0-9a-fA-F]{32}$"));
    static const QRegularExpression project(QStringLiteral("^/([0-9]{1,18})$"));
    const QUrl url(text, QUrl::StrictMode);
    const QRegularExpressionMatch projectMatch = project.match(url.path());
    if (!url.isValid() || !isAllowedScheme(url) || url.host().isEmpty()
        || !key.match(url.userName()).hasMatch() || !url.password().isEmpty()
        || !projectMatch.hasMatch() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    CrashEndpoint endpoint;
    endpoint.m_publicKey = url.userName();
    endpoint.m_project = projectMatch.captured(1);
    // Drops the key from the URL but keeps scheme, host and port; the path /42 then becomes
    // /api/42/envelope/.
    endpoint.m_envelopeUrl = url.adjusted(QUrl::RemoveUserInfo);
    endpoint.m_envelopeUrl.setPath(QStringLiteral("/api/%1/envelope/").arg(endpoint.m_project));
    return endpoint;
}
