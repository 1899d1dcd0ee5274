// SPDX-License-Identifier: MIT
#include "startrequest.h"

#include "handover.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

namespace {

const QString filesKey = QStringLiteral("files");
const QString paneKey = QStringLiteral("pane");
const QString activationTokenKey = QStringLiteral("activationToken");
const QString startupIdKey = QStringLiteral("startupId");
const QString hiddenKey = QStringLiteral("hidden");

// A token that is there must be a string; none at all is an empty one.
std::optional<QString> decodeToken(const QJsonValue &value)
{
    if (value.isUndefined())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> decodeFiles(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringList();
    if (!value.isArray())
        return std::nullopt;
    QStringList files;
    for (const QJsonValue &file : value.toArray()) {
        if (!file.isString() || !QDir::isAbsolutePath(file.toString()))
            return std::nullopt;
        files.append(QDir::cleanPath(file.toString()));
    }
    return files;
}

} // namespace

// Written as the launcher writes it, which runs before any Qt library is loaded.
QByteArray encodeStartRequest(const StartRequest &request)
{
    HandoverRequest message;
    for (const QString &file : request.files)
        message.files.push_back(file.toStdString());
    if (request.pane)
        message.pane = paneName(*request.pane).toStdString();
    message.activationToken = request.activationToken.toStdString();
    message.startupId = request.startupId.toStdString();
    message.hidden = request.hidden;
    return QByteArray::fromStdString(encodeHandoverRequest(message));
}

std::optional<StartRequest> decodeStartRequest(const QByteArray &message)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    StartRequest request;
    const std::optional<QStringList> files = decodeFiles(object.value(filesKey));
    if (!files)
        return std::nullopt;
    request.files = *files;
    const QJsonValue pane = object.value(paneKey);
    if (!pane.isUndefined()) {
        request.pane = paneFromName(pane.toString());
        if (!request.pane)
            return std::nullopt;
    }
    const std::optional<QString> activationToken = decodeToken(object.value(activationTokenKey));
    const std::optional<QString> startupId = decodeToken(object.value(startupIdKey));
    if (!activationToken || !startupId)
        return std::nullopt;
    request.activationToken = *activationToken;
    request.startupId = *startupId;
    const QJsonValue hidden = object.value(hiddenKey);
    if (!hidden.isUndefined() && !hidden.isBool())
        return std::nullopt;
    request.hidden = hidden.toBool();
    return request;
}

StartRequest withLauncherTokens(StartRequest request, const QProcessEnvironment &environment)
{
    request.activationToken = environment.value(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    request.startupId = environment.value(QStringLiteral("DESKTOP_STARTUP_ID"));
    return request;
}
