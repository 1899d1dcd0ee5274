// SPDX-License-Identifier: MIT
#include "crashevents.h"

#include "crashhandler.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// One line of backtrace_symbols_fd: "MODULE(FUNCTION+OFFSET)[ADDRESS]", module and function
// both optional.
QJsonObject frame(const QString &line)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(.*)\((.*)\))? ?\[(0x[0-9a-fA-F]+)\]$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return {};
    return { { "package", QFileInfo(match.captured(1)).fileName() },
        { "function", match.captured(2) }, { "instruction_addr", match.captured(3) } };
}

// The frames innermost last, as error events list them.
QJsonArray frames(const QList<QByteArray> &lines)
{
    QJsonArray result;
    for (const QByteArray &line : lines) {
        const QJsonObject parsed = frame(QString::fromUtf8(line));
        if (!parsed.isEmpty())
            result.prepend(parsed);
    }
    return result;
}

QJsonObject exception(int signal, const QString &name, const QJsonArray &frames)
{
    const QJsonObject mechanism { { "type", "signalhandler" }, { "handled", false },
        { "meta",
            QJsonObject {
                { "signal", QJsonObject { { "number", signal }, { "name", name } } } } } };
    return { { "type", name }, { "value", QStringLiteral("fatal signal %1").arg(signal) },
        { "mechanism", mechanism }, { "stacktrace", QJsonObject { { "frames", frames } } } };
}

} // namespace

QJsonObject crashEvent(const QByteArray &report)
{
    QList<QByteArray> lines = report.split('\n');
    QHash<QByteArray, QByteArray> fields;
    while (!lines.isEmpty() && lines.first() != "backtrace") {
        const QByteArray line = lines.takeFirst();
        const qsizetype space = line.indexOf(' ');
        fields.insert(line.left(space), line.mid(space + 1));
    }
    const QList<QByteArray> signal = fields.value("signal").split(' ');
    bool signalOk = false;
    bool timeOk = false;
    const int number = signal.first().toInt(&signalOk);
    const qint64 time = fields.value("time").toLongLong(&timeOk);
    if (!signalOk || !timeOk || signal.size() != 2)
        return {};
    const QString name = QString::fromUtf8(signal.last());
    return { { "event_id", newId() }, { "timestamp", time }, { "platform", "native" },
        { "level", "fatal" }, { "release", QString::fromUtf8(fields.value("release")) },
        { "contexts",
            QJsonObject {
                { "os", QJsonObject { { "name", QString::fromUtf8(fields.value("os")) } } } } },
        { "exception",
            QJsonObject { { "values", QJsonArray { exception(number, name, frames(lines)) } } } } };
}

QJsonObject launchEvent(const QDateTime &start, qint64 durationNs, double sampleRate)
{
    const double startSeconds = start.toMSecsSinceEpoch() / 1000.0;
    const QJsonObject trace { { "trace_id", newId() },
        { "span_id",
            QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0') },
        { "op", "app.launch" }, { "status", "ok" } };
    const QJsonObject duration { { "value", durationNs / 1e6 }, { "unit", "millisecond" } };
    return { { "type", "transaction" }, { "event_id", newId() }, { "transaction", "launch" },
        { "platform", "native" }, { "release", crashRelease }, { "start_timestamp", startSeconds },
        { "timestamp", startSeconds + durationNs / 1e9 },
        { "contexts", QJsonObject { { "trace", trace } } },
        { "measurements", QJsonObject { { "app.launch", duration } } },
        { "sample_rate", sampleRate } };
}

QByteArray envelope(const QJsonObject &event)
{
    const QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    const QJsonObject header { { "event_id", event.value("event_id") },
        { "sent_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) } };
    const QJsonObject item { { "type", event.value("type").toString(QStringLiteral("event")) },
        { "length", payload.size() } };
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n'
        + QJsonDocument(item).toJson(QJsonDocument::Compact) + '\n' + payload + '\n';
}
