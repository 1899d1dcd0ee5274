// SPDX-License-Identifier: MIT
#include "sendingrecord.h"

#include "base/logging.h"
#include "base/readwholefile.h"
#include "base/safefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// How long a 429 stops sending when it says nothing of how long.
constexpr int defaultRetryAfterSeconds = 60;
// The longest that any answer stops sending; a longer wait, "inf" or "nan" is taken as this.
constexpr qint64 maxDelaySeconds = 24 * 60 * 60;

// The key under which drops are counted in memory and in the saved file, such as
// "ratelimit_backoff transaction". clientReport splits it at the first space, so a reason must
// hold no space; a category may.
QString discardKey(const QString &reason, const QString &category)
{
    return reason + QLatin1Char(' ') + category;
}

// Digits alone, as HTTP writes a delay in seconds, however many there are.
bool isWholeNumber(const QByteArray &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The time a delay in seconds, as both headers give it, ends; none when it is no number or
// less than none. A whole number too large for a double is longer than any wait.
std::optional<QDateTime> afterDelay(const QByteArray &text, const QDateTime &now)
{
    bool isNumber = false;
    const double seconds = text.trimmed().toDouble(&isNumber);
    if (!isNumber && isWholeNumber(text.trimmed()))
        return now.addSecs(maxDelaySeconds);
    if (!isNumber || seconds < 0)
        return std::nullopt;
    if (std::isnan(seconds) || seconds >= maxDelaySeconds)
        return now.addSecs(maxDelaySeconds);
    return now.addMSecs(qint64(seconds * 1000));
}

// Retry-After gives either seconds or an HTTP date.
QDateTime retryAfterTime(const QByteArray &value, const QDateTime &now)
{
    if (const std::optional<QDateTime> until = afterDelay(value, now))
        return *until;
    const QDateTime date
        = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    if (!date.isValid())
        return now.addSecs(defaultRetryAfterSeconds);
    return std::min(date, now.addSecs(maxDelaySeconds));
}

} // namespace

SendingRecord::SendingRecord(const QString &filePath)
    : m_filePath(filePath)
{
    load();
}

bool SendingRecord::isLimited(const QString &category, const QDateTime &now) const
{
    // The empty category holds the limit on everything. A category without an entry yields an
    // invalid time, which sorts before any valid one and so does not limit.
    return m_limits.value(QString()) > now || m_limits.value(category) > now;
}

// Each limit reads "SECONDS:CATEGORIES:SCOPE:REASON", categories parted by semicolons; none
// named stands for all of them.
void SendingRecord::takeAnswer(
    int status, const QByteArray &rateLimits, const QByteArray &retryAfter, const QDateTime &now)
{
    if (!rateLimits.trimmed().isEmpty()) {
        for (const QByteArray &entry : rateLimits.split(',')) {
            const QList<QByteArray> fields = entry.trimmed().split(':');
            const std::optional<QDateTime> until = afterDelay(fields.value(0), now);
            if (!until)
                continue;
            for (const QByteArray &category : fields.value(1).split(';'))
                limit(QString::fromLatin1(category.trimmed()), *until);
        }
    } else if (status == 429) {
        limit(QString(), retryAfterTime(retryAfter, now));
    }
    save();
}

void SendingRecord::limit(const QString &category, const QDateTime &until)
{
    // A limit is only ever extended: after one of 60 seconds, another of 10 arriving at the same
    // moment changes nothing.
    if (until > m_limits.value(category))
        m_limits.insert(category, until);
}

void SendingRecord::discard(const QString &reason, const QString &category)
{
    // A key not seen before starts at zero. Saving at once lets the count outlast this process.
    ++m_discarded[discardKey(reason, category)];
    save();
}

QJsonObject SendingRecord::clientReport(const QDateTime &now) const
{
    // The caller takes an empty object to mean that there is nothing to tell.
    if (m_discarded.isEmpty())
        return {};
    QStringList keys = m_discarded.keys();
    keys.sort();
    QJsonArray events;
    for (const QString &key : std::as_const(keys)) {
        const qsizetype space = key.indexOf(QLatin1Char(' '));
        events.append(QJsonObject { { "reason", key.left(space) },
            { "category", key.mid(space + 1) }, { "quantity", m_discarded.value(key) } });
    }
    return { { "timestamp", now.toSecsSinceEpoch() }, { "discarded_events", events } };
}

// Takes off what the delivered report told instead of clearing the counts, since more drops may
// have been counted while it was under way: 5 counted and 3 told leaves 2. Call it once for each
// delivered report, or drops go untold.
void SendingRecord::reported(const QJsonObject &clientReport)
{
    for (const QJsonValue &event : clientReport.value("discarded_events").toArray()) {
        const QString key = discardKey(event["reason"].toString(), event["category"].toString());
        const qint64 left = m_discarded.value(key) - event["quantity"].toInteger();
        if (left > 0)
            m_discarded.insert(key, left);
        else
            m_discarded.remove(key);
    }
    save();
}

void SendingRecord::load()
{
    const Result<QByteArray> bytes = readWholeFile(m_filePath);
    if (!bytes.ok())
        return;
    const QJsonObject record = QJsonDocument::fromJson(bytes.value()).object();
    const QJsonObject limits = record.value("limits").toObject();
    for (auto it = limits.begin(); it != limits.end(); ++it)
        m_limits.insert(
            it.key(), QDateTime::fromSecsSinceEpoch(it.value().toInteger(), QTimeZone::utc()));
    const QJsonObject discarded = record.value("discarded").toObject();
    for (auto it = discarded.begin(); it != discarded.end(); ++it) {
        if (it.value().toInteger() > 0)
            m_discarded.insert(it.key(), it.value().toInteger());
    }
}

// Limits that have run out are left out.
void SendingRecord::save() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonObject limits;
    for (auto it = m_limits.begin(); it != m_limits.end(); ++it) {
        if (it.value() > now)
            limits.insert(it.key(), qint64(std::ceil(it.value().toMSecsSinceEpoch() / 1000.0)));
    }
    QJsonObject discarded;
    for (auto it = m_discarded.begin(); it != m_discarded.end(); ++it)
        discarded.insert(it.key(), it.value());
    const QByteArray bytes
        = QJsonDocument(QJsonObject { { "limits", limits }, { "discarded", discarded } })
              .toJson(QJsonDocument::Compact);
    const Result<> written
        = writeFileSafely(m_filePath, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!written.ok())
        qCWarning(lcQuillfold) << "the crash reports' sending record was not kept:"
                               << written.error();
}
