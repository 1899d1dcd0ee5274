// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>

class QByteArray;
class QDateTime;

/// The error event for a report file that the crash handler wrote, or an empty object when the
/// text is not such a report (it lacks the signal or the time). Module paths in the backtrace
/// are cut to their file names.
QJsonObject crashEvent(const QByteArray &report);

/// The transaction event for an application launch that began at start and took durationNs,
/// carrying the sample rate under which it was chosen.
QJsonObject launchEvent(const QDateTime &start, qint64 durationNs, double sampleRate);

/// An envelope holding one event: the envelope header, the item header and the event, each on
/// its own line.
QByteArray envelope(const QJsonObject &event);
