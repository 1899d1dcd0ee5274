// SPDX-License-Identifier: MIT
#include "recoveryfile.h"

#include "content/contentsnapshot.h"
#include "content/filecodec.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Version 1 had no length nor checksum of the texts; it is still read.
constexpr int formatVersion = 2;

QString tr(const char *text)
{
    return QCoreApplication::translate("RecoveryFile", text);
}

QByteArray sha256Hex(QByteArrayView data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Large numbers are written as decimal strings: a JSON reader may take any number as a double.
QJsonObject headerOf(const QString &path, const FileFingerprint &file, qsizetype length,
    const QByteArray &textsSha256)
{
    QJsonObject header { { "quillfold-recovery", formatVersion }, { "path", path },
        { "length", QString::number(length) },
        { "texts-sha256", QString::fromLatin1(textsSha256) } };
    if (file.isValid()) {
        header.insert("size", QString::number(file.size));
        header.insert("modified-ns", QString::number(file.modifiedNs));
        header.insert("file-number", QString::number(file.fileNumber));
        header.insert("sha256", QString::fromLatin1(file.sha256.toHex()));
    }
    return header;
}

QByteArray headerLine(const QString &path, const FileFingerprint &file, qsizetype length,
    const QByteArray &textsSha256)
{
    return QJsonDocument(headerOf(path, file, length, textsSha256)).toJson(QJsonDocument::Compact)
        + '\n';
}

// The start of a recovery file: room for the header of the texts appended after it, as wide as
// the header of the longest texts that a recovery file holds. The header is known only once the
// texts are, and putHeader then puts it in place.
QByteArray headerRoom(const QString &path, const FileFingerprint &file)
{
    return QByteArray(headerLine(path, file, maxFileSize, QByteArray(64, '0')).size(), '\n');
}

// Puts the header of the texts that follow the first `room` bytes in front of them, so that the
// texts are never copied to make way for it: taking bytes off the front of an array that is not
// shared only moves its start.
void putHeader(QByteArray &bytes, qsizetype room, const QString &path, const FileFingerprint &file)
{
    const QByteArrayView texts = QByteArrayView(bytes).sliced(room);
    const QByteArray header = headerLine(path, file, texts.size(), sha256Hex(texts));
    if (header.size() > room) {
        bytes.replace(0, room, header);
        return;
    }
    const qsizetype start = room - header.size();
    std::copy(header.cbegin(), header.cend(), bytes.begin() + start);
    bytes.remove(0, start);
}

FileFingerprint fingerprintOf(const QJsonObject &header)
{
    if (!header.contains("sha256"))
        return {};
    return { header.value("size").toString().toLongLong(),
        header.value("modified-ns").toString().toLongLong(),
        header.value("file-number").toString().toULongLong(),
        QByteArray::fromHex(header.value("sha256").toString().toLatin1()) };
}

// What the texts miss of what the header says was written, or an empty string.
QString missingFrom(const QJsonObject &header, QByteArrayView data)
{
    if (header.value("quillfold-recovery").toInt() == 1)
        return {};
    const qint64 length = header.value("length").toString().toLongLong();
    if (data.size() < length)
        return tr("it ends after %1 of its %2 bytes").arg(data.size()).arg(length);
    if (data.size() != length || sha256Hex(data) != header.value("texts-sha256").toString())
        return tr("its texts differ from what was written");
    return {};
}

} // namespace

QByteArray encodeRecoveryFile(
    const QString &path, const FileFingerprint &known, const FileSections &sections)
{
    QByteArray bytes = headerRoom(path, known);
    const qsizetype room = bytes.size();
    bytes.append(encodeFile(sections));
    putHeader(bytes, room, path, known);
    return bytes;
}

std::optional<QByteArray> encodeRecoveryFile(
    const QString &path, const FileFingerprint &known, const ContentSnapshot &snapshot)
{
    QByteArray bytes = headerRoom(path, known);
    const qsizetype room = bytes.size();
    snapshot.appendFileData(bytes);
    if (bytes.size() - room > maxFileSize)
        return std::nullopt;
    putHeader(bytes, room, path, known);
    return bytes;
}

Result<> decodeRecoveryFile(QByteArrayView bytes, RecoveryFile &file)
{
    file = RecoveryFile();
    file.status = RecoveryFile::Status::Damaged;
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QJsonObject header
        = QJsonDocument::fromJson(bytes.first(qMax(lineEnd, 0)).toByteArray()).object();
    const int version = header.value("quillfold-recovery").toInt();
    if (lineEnd < 0 || version < 1)
        return Unexpected(tr("it is not a recovery file"));
    if (version > formatVersion) {
        file.status = RecoveryFile::Status::Newer;
        return Unexpected(tr("it was written by a newer version of Quillfold"));
    }
    const QByteArrayView data = bytes.sliced(lineEnd + 1);
    const QString missing = missingFrom(header, data);
    if (const Result<FileSections> sections = decodeFile(data); !sections.ok())
        return Unexpected(missing.isEmpty() ? sections.error()
                                            : missing + QStringLiteral("; ") + sections.error());
    file = { header.value("path").toString(), fingerprintOf(header), data.toByteArray(),
        missing.isEmpty() ? RecoveryFile::Status::Whole : RecoveryFile::Status::Incomplete,
        missing };
    return {};
}
