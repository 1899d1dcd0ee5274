// SPDX-License-Identifier: MIT
#include "recoveryjournal.h"

#include "base/logging.h"
#include "base/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

namespace {

const QString suffix = QStringLiteral(".quillfold-recovery");
const QString damagedSuffix = QStringLiteral(".damaged");
constexpr int formatVersion = 1;

const QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Large numbers are written as decimal strings: a JSON reader may take any number as a double.
QJsonObject headerOf(const QString &path, const FileFingerprint &file)
{
    QJsonObject header { { "quillfold-recovery", formatVersion }, { "path", path } };
    if (file.isValid()) {
        header.insert("size", QString::number(file.size));
        header.insert("modified-ns", QString::number(file.modifiedNs));
        header.insert("file-number", QString::number(file.fileNumber));
        header.insert("sha256", QString::fromLatin1(file.sha256.toHex()));
    }
    return header;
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

} // namespace

RecoveryJournal::RecoveryJournal(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    m_writer.setMaxThreadCount(1);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

RecoveryJournal::~RecoveryJournal()
{
    waitForWrites();
}

QString RecoveryJournal::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/recovery");
}

QString RecoveryJournal::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString RecoveryJournal::filePath(const QString &id) const
{
    return m_folder + u'/' + id + suffix;
}

void RecoveryJournal::write(
    const QString &id, const QString &path, const FileFingerprint &file, ContentSnapshot snapshot)
{
    m_writer.start([target = filePath(id), path, file, snapshot = std::move(snapshot)] {
        const QString error
            = writeFileSafely(target, encode(path, file, snapshot.sections()), userOnly);
        if (!error.isEmpty())
            qCWarning(lcQuillfold).noquote()
                << "could not write the recovery file" << target << ":" << error;
    });
}

void RecoveryJournal::remove(const QString &id)
{
    m_writer.start([target = filePath(id)] { QFile::remove(target); });
}

void RecoveryJournal::waitForWrites()
{
    m_writer.waitForDone();
}

QStringList RecoveryJournal::ids() const
{
    QStringList ids;
    const QFileInfoList files
        = QDir(m_folder).entryInfoList({ u'*' + suffix }, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files)
        ids.append(file.fileName().chopped(suffix.size()));
    return ids;
}

QString RecoveryJournal::read(const QString &id, JournalEntry &entry) const
{
    QByteArray bytes;
    if (const QString error = readWholeFile(filePath(id), bytes); !error.isEmpty())
        return error;
    return decode(bytes, entry);
}

QString RecoveryJournal::setAside(const QString &id)
{
    const QString aside = filePath(id) + damagedSuffix;
    QFile::rename(filePath(id), aside);
    return aside;
}

QByteArray RecoveryJournal::encode(
    const QString &path, const FileFingerprint &file, const FileSections &sections)
{
    return QJsonDocument(headerOf(path, file)).toJson(QJsonDocument::Compact) + '\n'
        + encodeFile(sections);
}

QString RecoveryJournal::decode(QByteArrayView bytes, JournalEntry &entry)
{
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QJsonObject header
        = QJsonDocument::fromJson(bytes.first(qMax(lineEnd, 0)).toByteArray()).object();
    if (lineEnd < 0 || header.value("quillfold-recovery").toInt() != formatVersion)
        return tr("it is not a recovery file");
    const QByteArrayView data = bytes.sliced(lineEnd + 1);
    FileSections sections;
    if (const ReadResult result = decodeFile(data, sections); !result.ok())
        return result.error;
    entry = { header.value("path").toString(), fingerprintOf(header), data.toByteArray() };
    return {};
}
