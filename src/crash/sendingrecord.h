// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

/// What the crash reporting client remembers between starts about sending, in a file of its
/// own: until when the server takes no items of a category (its rate limits), and how many
/// events of each category were dropped, and why, that the server has not been told of yet.
///
/// Categories are the server's: "error" for crash events, "transaction" for launch traces.
class SendingRecord
{
public:
    /// The record kept in the file at filePath; a missing or unreadable file is an empty record.
    explicit SendingRecord(const QString &filePath);

    /// Whether the server takes no items of category at now.
    bool isLimited(const QString &category, const QDateTime &now) const;
    /// Takes in an answer of the server, received at now: the status, and the values of its
    /// X-Sentry-Rate-Limits and Retry-After headers (empty when absent). The rate limits header
    /// counts on every answer; without it, a 429 stops every category for Retry-After's
    /// seconds, or for 60 when it gives none. No answer stops a category for more than a day;
    /// "inf" and "nan" stand for that day.
    void takeAnswer(int status, const QByteArray &rateLimits, const QByteArray &retryAfter,
        const QDateTime &now);

    /// Counts one event of category dropped for reason (the protocol's word for it, such as
    /// "ratelimit_backoff" or "send_error").
    void discard(const QString &reason, const QString &category);
    /// The client report telling of every dropped event counted so far, made at now, or an
    /// empty object when none was dropped.
    QJsonObject clientReport(const QDateTime &now) const;
    /// Forgets the drops that the client report told of, once the server took it; drops
    /// counted meanwhile stay.
    void reported(const QJsonObject &clientReport);

private:
    void limit(const QString &category, const QDateTime &until);
    void load();
    void save() const;

    QString m_filePath;
    // Until when each category is stopped; the empty category stands for all of them.
    QHash<QString, QDateTime> m_limits;
    // How many events were dropped, by "reason category".
    QHash<QString, qint64> m_discarded;
};
