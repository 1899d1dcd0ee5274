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
#include <QSysInfo>
#include <QUuid>

#include <algorithm>

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// One line of backtrace_symbols_fd: "MODULE(FUNCTION+OFFSET)[ADDRESS]", module and function
// both optional. Without an exported symbol the function is only "+OFFSET", which names nothing:
// the frame then has no function, and the server finds it from the address and the module.
QJsonObject frame(const QString &line)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(.*)\((.*)\))? ?\[(0x[0-9a-fA-F]+)\]$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return {};
    QJsonObject result { { "package", QFileInfo(match.captured(1)).fileName() },
        { "instruction_addr", match.captured(3) } };
    const QString function = match.captured(2).section(QLatin1Char('+'), 0, 0);
    if (!function.isEmpty())
        result.insert("function", function);
    return result;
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

// The identifier under which the server files an ELF module's symbols: the build id's first 16
// bytes as a UUID, its first three fields read as little-endian numbers.
QString debugId(const QByteArray &buildId)
{
    QByteArray bytes = QByteArray::fromHex(buildId).leftJustified(16, '\0', true);
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

// A report's "module ADDRESS SIZE BUILDID NAME" line as a debug image. A module without a build
// id ("-") gives none: the server could not tell which symbols belong to it.
QJsonObject image(const QByteArray &line)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^module (0x[0-9a-f]+) ([0-9]+) ([0-9a-f]+) (.+)$)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
    if (!match.hasMatch())
        return {};
    return { { "type", "elf" }, { "image_addr", match.captured(1) },
        { "image_size", match.captured(2).toLongLong() }, { "code_id", match.captured(3) },
        { "debug_id", debugId(match.captured(3).toLatin1()) },
        { "code_file", QFileInfo(match.captured(4)).fileName() } };
}

QJsonObject debugMeta(const QList<QByteArray> &lines)
{
    QJsonArray images;
    for (const QByteArray &line : lines) {
        const QJsonObject parsed = image(line);
        if (!parsed.isEmpty())
            images.append(parsed);
    }
    return { { "images", images } };
}

// The handler's own frames are not in the report, and the first frame is the faulting
// instruction itself; every other one is a return address, one past its call.
QJsonObject exception(int signal, const QString &name, const QJsonArray &frames)
{
    const QJsonObject mechanism {
        { "type", "signalhandler" }, { "handled", false }, { "synthetic", true },
        { "meta",
            QJsonObject { { "signal", QJsonObject { { "number", signal }, { "name", name } } } } }
    };
    return { { "type", name }, { "value", QStringLiteral("fatal signal %1").arg(signal) },
        { "mechanism", mechanism },
        { "stacktrace",
            QJsonObject {
                { "frames", frames }, { "instruction_addr_adjustment", "all_but_first" } } } };
}

QJsonObject sdk()
{
    return { { "name", "quillfold" }, { "version", QUILLFOLD_VERSION } };
}

QJsonObject systemContexts(const QString &system, const QString &kernel, const QString &arch)
{
    return { { "os",
                 QJsonObject {
                     { "name", "Linux" }, { "version", kernel }, { "raw_description", system } } },
        { "device", QJsonObject { { "arch", arch } } } };
}

// What every event says of where it comes from.
QJsonObject withCommonFields(QJsonObject event)
{
    event.insert("platform", "native");
    event.insert("environment", "production");
    event.insert("sdk", sdk());
    return event;
}

// An item of an envelope: its header, with the payload's length in bytes, and the payload,
// each on a line of its own.
QByteArray item(const QString &type, const QJsonObject &payload)
{
    const QByteArray bytes = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    const QJsonObject header { { "type", type }, { "length", bytes.size() } };
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + bytes + '\n';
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
    const qsizetype modulesAt = lines.indexOf("modules");
    const QList<QByteArray> modules
        = modulesAt < 0 ? QList<QByteArray>() : lines.mid(modulesAt + 1);
    const auto field = [&](const char *key) { return QString::fromUtf8(fields.value(key)); };
    return withCommonFields({ { "event_id", newId() }, { "timestamp", time }, { "level", "fatal" },
        { "release", field("release") },
        { "contexts", systemContexts(field("os"), field("kernel"), field("arch")) },
        { "exception",
            QJsonObject { { "values",
                QJsonArray { exception(number, name, frames(lines.mid(0, modulesAt))) } } } },
        { "debug_meta", debugMeta(modules) } });
}

QJsonObject launchEvent(const QDateTime &start, qint64 durationNs, double sampleRate)
{
    const double startSeconds = start.toMSecsSinceEpoch() / 1000.0;
    const QJsonObject trace { { "trace_id", newId() },
        { "span_id",
            QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0') },
        { "op", "app.launch" }, { "status", "ok" } };
    QJsonObject contexts = systemContexts(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
        QSysInfo::currentCpuArchitecture());
    contexts.insert("trace", trace);
    const QJsonObject duration { { "value", durationNs / 1e6 }, { "unit", "millisecond" } };
    return withCommonFields({ { "type", "transaction" }, { "event_id", newId() },
        { "transaction", "launch" }, { "release", crashRelease },
        { "start_timestamp", startSeconds }, { "timestamp", startSeconds + durationNs / 1e9 },
        { "contexts", contexts }, { "measurements", QJsonObject { { "app.launch", duration } } },
        { "sample_rate", sampleRate } });
}

QString itemCategory(const QJsonObject &event)
{
    return event.value("type").toString() == QLatin1String("transaction")
        ? QStringLiteral("transaction")
        : QStringLiteral("error");
}

QByteArray envelope(const QJsonObject &event, const QString &dsn, const QJsonObject &clientReport)
{
    const QJsonObject header { { "event_id", event.value("event_id") }, { "dsn", dsn },
        { "sdk", sdk() },
        { "sent_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) } };
    QByteArray bytes = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n'
        + item(event.value("type").toString(QStringLiteral("event")), event);
    if (!clientReport.isEmpty())
        bytes += item(QStringLiteral("client_report"), clientReport);
    return bytes;
}
