// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>

class QByteArray;
class QDateTime;
class QString;

/// The error event for a report file that the crash handler wrote, or an empty object when the
/// text is not such a report (it lacks the signal or the time). Module paths in the backtrace
/// are cut to their file names; the report's modules become debug images, so that a server can
/// find the symbols for each frame. Like the launch event, it names the client (sdk), the
/// environment, the operating system and the processor architecture.
QJsonObject crashEvent(const QByteArray &report);

/// The transaction event for an application launch that began at start and took durationNs,
/// carrying the sample rate under which it was chosen.
QJsonObject launchEvent(const QDateTime &start, qint64 durationNs, double sampleRate);

/// The server's category of an event's items: "transaction" for a launch trace, "error" for a
/// crash event.
QString itemCategory(const QJsonObject &event);

/// An envelope holding one event, for the endpoint dsn: the envelope header (with the dsn and
/// the client's name and version), then the event's item header and the event, each on its own
/// line; and the client report as an item of its own after them, unless it is empty.
QByteArray envelope(
    const QJsonObject &event, const QString &dsn, const QJsonObject &clientReport = {});
