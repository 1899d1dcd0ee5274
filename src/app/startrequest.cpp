// SPDX-License-Identifier: MIT
#include "startrequest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Turns a StartRequest into a JSON object and back. Encoding leaves out an absent pane; decoding
// checks each part and gives nothing if one is wrong, so a caller never gets half a request. Both
// directions share these keys.
const QString filesKey = QStringLiteral("files");
const QString paneKey = QStringLiteral("pane");

std::optional<QStringList> decodeFiles(const QJsonValue &value)
{
    // A missing key means no files, while a key with a value other than an array is an error.
    if (value.isUndefined())
        return QStringList();
    if (!value.isArray())
        return std::nullopt;
    QStringList files;
    for (const QJsonValue &file : value.toArray()) {
        // One relative path or non-string entry rejects the whole list.
        if (!file.isString() || !QDir::isAbsolutePath(file.toString()))
            return std::nullopt;
        files.append(file.toString());
    }
    return files;
}

} // namespace

QByteArray encodeStartRequest(const StartRequest &request)
{
    QJsonObject object;
    object.insert(filesKey, QJsonArray::fromStringList(request.files));
    if (request.pane)
        object.insert(paneKey, paneName(*request.pane));
    // Compact output has no line breaks and JSON escapes those inside strings, so the message fits
    // the one-line protocol of SingleInstance.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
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
    return request;
}
