// SPDX-License-Identifier: MIT
#include "recoveryjournal.h"

#include "base/logging.h"
#include "base/makefolder.h"
#include "base/readwholefile.h"
#include "base/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps unsaved edits in files of one JSON header line followed by the texts. write and remove
// only queue jobs on a single worker thread; each job reports through setFailure into a table
// behind a mutex, which failure reads. read works in the calling thread and passes the bytes to
// decode, which checks them against the header. The folder is judged once, in the constructor, and
// a refusal makes write fail and ids give nothing.
const QString suffix = QStringLiteral(".quillfold-recovery");
// Version 1 had no length nor checksum of the texts; it is still read.
constexpr int formatVersion = 2;

const QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Gives the helpers here the translation context of RecoveryJournal, shared with its methods.
QString tr(const char *text)
{
    return RecoveryJournal::tr(text);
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
    // Without a valid fingerprint all four fields stay out, and fingerprintOf takes the absence of
    // sha256 as the sign of that.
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
    // Compact JSON has no line breaks and escapes those inside strings, so the first newline in a
    // file ends the header, even if the path contains one. decode relies on this.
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
    // This is a view into bytes, so the length and checksum must be taken before the steps below
    // move anything.
    const QByteArrayView texts = QByteArrayView(bytes).sliced(room);
    const QByteArray header = headerLine(path, file, texts.size(), sha256Hex(texts));
    // encode sets no limit on the texts, so their length may need more digits than the room allows
    // for.
    if (header.size() > room) {
        bytes.replace(0, room, header);
        return;
    }
    // The header is set against the texts and the unused bytes before it are dropped. With a limit
    // of 67108864, 8 digits, and texts of 1500 bytes, 4 digits, start is 4.
    const qsizetype start = room - header.size();
    std::copy(header.cbegin(), header.cend(), bytes.begin() + start);
    bytes.remove(0, start);
}

FileFingerprint fingerprintOf(const QJsonObject &header)
{
    if (!header.contains("sha256"))
        return {};
    // A number that is missing or unreadable becomes 0 and does not stop the reading.
    return { header.value("size").toString().toLongLong(),
        header.value("modified-ns").toString().toLongLong(),
        header.value("file-number").toString().toULongLong(),
        QByteArray::fromHex(header.value("sha256").toString().toLatin1()) };
}

// What the texts miss of what the header says was written, or an empty string.
QString missingFrom(const QJsonObject &header, QByteArrayView data)
{
    // With nothing to compare, a version 1 file counts as whole once its texts decode.
    if (header.value("quillfold-recovery").toInt() == 1)
        return {};
    const qint64 length = header.value("length").toString().toLongLong();
    // With a length of 1000 and 600 bytes present, the reason names both numbers. A missing length
    // reads as 0 and is left to the checksum test below.
    if (data.size() < length)
        return tr("it ends after %1 of its %2 bytes").arg(data.size()).arg(length);
    if (data.size() != length || sha256Hex(data) != header.value("texts-sha256").toString())
        return tr("its texts differ from what was written");
    return {};
}

// Makes the folder when missing and checks that it is the user's own, private folder: a
// symbolic link or another user's folder would hand the unsaved edits to whoever controls it,
// and files planted there would be offered as the user's own.
QString makePrivateFolder(const QString &folder)
{
    if (const QString failure = makeFolder(QFileInfo(folder).absolutePath()); !failure.isEmpty())
        return failure;
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? tr("it is a symbolic link or not a folder")
                                                  : qt_error_string(errno);
    struct stat info = {};
    QString error;
    if (::fstat(fd, &info) != 0)
        error = qt_error_string(errno);
    else if (info.st_uid != ::geteuid())
        error = tr("it belongs to another user");
    else if ((info.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0)
        error = tr("others may open it, and it cannot be made private: %1")
                    .arg(qt_error_string(errno));
    ::close(fd);
    return error;
}

// Reads a recovery file, refusing a symbolic link and a file that is not the user's own.
QString readOwnFile(const QString &path, QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return tr("it is not a file of the user's own");
    }
    // Once open succeeds, the QFile closes the descriptor when it goes out of scope; after a
    // failure it is closed by hand.
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return readWholeFile(file, bytes);
}

} // namespace

const QString RecoveryJournal::damaged = QStringLiteral(".damaged");
const QString RecoveryJournal::older = QStringLiteral(".older");

RecoveryJournal::RecoveryJournal(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_folderError(makePrivateFolder(folder))
{
    // With more threads, a write could end after a remove asked later and bring the file back.
    m_writer.setMaxThreadCount(1);
    if (!m_folderError.isEmpty())
        qCWarning(lcQuillfold).noquote()
            << "refused the recovery folder" << folder << ":" << m_folderError;
}

RecoveryJournal::~RecoveryJournal()
{
    // The jobs use this object's members. The pool's own destructor waits too, but m_failures and
    // its lock, declared after it, would be gone by then.
    waitForWrites();
}

void RecoveryJournal::refuse(const QString &reason)
{
    if (m_folderError.isEmpty())
        m_folderError = reason;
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
    m_writer.start([this, id, path, file, snapshot = std::move(snapshot)] {
        // The constructor sets the folder and its error and nothing changes them later, so the
        // worker reads them without the lock.
        if (!m_folderError.isEmpty()) {
            setFailure(id,
                { tr("the recovery folder “%1” cannot be used: %2").arg(m_folder, m_folderError) });
            return;
        }
        QByteArray bytes = headerRoom(path, file);
        const qsizetype room = bytes.size();
        snapshot.appendFileData(bytes);
        // The header does not count, and texts of exactly the limit are still written. On this
        // return an earlier recovery file stays in place, and true sets tooLarge.
        if (bytes.size() - room > maxFileSize) {
            setFailure(id, { tr("the document is larger than 64 MiB"), true });
            return;
        }
        putHeader(bytes, room, path, file);
        // An empty reason means success and clears an earlier failure, so the result is passed on
        // either way.
        setFailure(id, { writeFileSafely(filePath(id), bytes, userOnly) });
    });
}

void RecoveryJournal::remove(const QString &id)
{
    m_writer.start([this, id] {
        QFile file(filePath(id));
        // remove also fails when there was no file, which is no problem; only a file still present
        // is worth a warning.
        if (!file.remove() && file.exists())
            qCWarning(lcQuillfold).noquote() << "could not remove the recovery file"
                                             << file.fileName() << ":" << file.errorString();
        setFailure(id, {});
    });
}

void RecoveryJournal::waitForWrites()
{
    m_writer.waitForDone();
}

RecoveryJournal::Failure RecoveryJournal::failure(const QString &id) const
{
    // The copy is made under the lock, as the worker may be changing the table. An unknown id
    // gives an empty failure.
    QMutexLocker lock(&m_failuresLock);
    return m_failures.value(id);
}

void RecoveryJournal::setFailure(const QString &id, const Failure &failure)
{
    {
        QMutexLocker lock(&m_failuresLock);
        // A write that keeps failing for the same reason is logged and signalled once. A success
        // after a success, both reasons empty, ends here too.
        if (m_failures.value(id).reason == failure.reason)
            return;
        if (failure.isFailure())
            m_failures.insert(id, failure);
        else
            m_failures.remove(id);
    }
    if (failure.isFailure())
        qCWarning(lcQuillfold).noquote()
            << "could not write the recovery file" << filePath(id) << ":" << failure.reason;
    // Emitted with the lock released, mostly from the worker thread: a directly connected slot may
    // call failure, which would otherwise wait forever on this mutex.
    emit failureChanged(id);
}

QStringList RecoveryJournal::ids() const
{
    QStringList ids;
    if (!m_folderError.isEmpty())
        return ids;
    // Sorting by time puts the newest first, and Reversed turns that round.
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        { u'*' + suffix }, QDir::Files | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        if (file.ownerId() == ::geteuid())
            ids.append(file.fileName().chopped(suffix.size()));
    }
    return ids;
}

QString RecoveryJournal::read(const QString &id, JournalEntry &entry) const
{
    QByteArray bytes;
    if (const QString error = readOwnFile(filePath(id), bytes); !error.isEmpty()) {
        // Clears what the caller's entry may hold from an earlier file.
        entry = JournalEntry();
        entry.status = JournalEntry::Status::Damaged;
        return error;
    }
    return decode(bytes, entry);
}

QString RecoveryJournal::setAside(const QString &id, const QString &why, QString *error) const
{
    // The ending goes after the suffix, so the name no longer matches the pattern in ids and the
    // file drops out of the list.
    const QString aside = filePath(id) + why;
    QFile file(filePath(id));
    // QFile's rename does not overwrite: if the new name is taken it fails, and error, which must
    // not be null, gets the reason.
    if (file.rename(aside))
        return aside;
    *error = file.errorString();
    return QString();
}

QByteArray RecoveryJournal::encode(
    const QString &path, const FileFingerprint &file, const FileSections &sections)
{
    QByteArray bytes = headerRoom(path, file);
    const qsizetype room = bytes.size();
    bytes.append(encodeFile(sections));
    putHeader(bytes, room, path, file);
    return bytes;
}

QString RecoveryJournal::decode(QByteArrayView bytes, JournalEntry &entry)
{
    entry = JournalEntry();
    // Damaged holds for the early returns below, except where a newer version is found.
    entry.status = JournalEntry::Status::Damaged;
    const qsizetype lineEnd = bytes.indexOf('\n');
    // Without a newline lineEnd is -1, qMax makes the header empty, and the version reads as 0.
    const QJsonObject header
        = QJsonDocument::fromJson(bytes.first(qMax(lineEnd, 0)).toByteArray()).object();
    const int version = header.value("quillfold-recovery").toInt();
    if (lineEnd < 0 || version < 1)
        return tr("it is not a recovery file");
    // Checked before the texts are touched, since a newer format may lay them out differently.
    if (version > formatVersion) {
        entry.status = JournalEntry::Status::Newer;
        return tr("it was written by a newer version of Quillfold");
    }
    const QByteArrayView data = bytes.sliced(lineEnd + 1);
    const QString missing = missingFrom(header, data);
    FileSections sections;
    // The sections are decoded only to prove that the texts can be read; the entry keeps the
    // bytes. If that fails, what is missing is put before the decoder's error.
    if (const ReadResult result = decodeFile(data, sections); !result.ok())
        return missing.isEmpty() ? result.error : missing + QStringLiteral("; ") + result.error;
    // Incomplete texts that still decode count as recovered: the returned string is empty and the
    // reason goes into the entry.
    entry = { header.value("path").toString(), fingerprintOf(header), data.toByteArray(),
        missing.isEmpty() ? JournalEntry::Status::Whole : JournalEntry::Status::Incomplete,
        missing };
    return {};
}
