// SPDX-License-Identifier: MIT
// Filesystems that fail on purpose, for tests of what a program does when the disk is full,
// a file grows past the size limit, or a folder cannot be written.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>

/// A temporary folder with a tmpfs of a fixed size mounted on it, so that it fills up after
/// that many bytes. Mounting needs CAP_SYS_ADMIN (root, as a rule); where it is refused the
/// folder is an ordinary one, isMounted() is false and whyNotMounted() says why. The folder
/// is unmounted and removed when this goes.
class ScratchFileSystem
{
public:
    explicit ScratchFileSystem(qint64 bytes)
        : ScratchFileSystem(bytes, QString())
    {}
    /// The same mounted on `folder`, an existing empty folder, when given.
    ScratchFileSystem(qint64 bytes, const QString &folder)
        : m_path(folder.isEmpty() ? m_folder.path() : folder)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (!m_folder.isValid())
            m_whyNotMounted = QStringLiteral("no temporary folder: ") + m_folder.errorString();
        else if (::mount("tmpfs", target().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.constData())
            != 0)
            m_whyNotMounted = QStringLiteral("mounting a tmpfs was refused: ")
                + QString::fromLocal8Bit(std::strerror(errno));
        else
            m_mounted = true;
    }
    ~ScratchFileSystem()
    {
        if (m_mounted && ::umount2(target().constData(), 0) != 0)
            ::umount2(target().constData(), MNT_DETACH);
        QFile::setPermissions(
            path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ScratchFileSystem(const ScratchFileSystem &) = delete;
    ScratchFileSystem &operator=(const ScratchFileSystem &) = delete;

    /// Whether the folder is a tmpfs of the size asked for.
    bool isMounted() const { return m_mounted; }
    /// Why mounting failed, for GTEST_SKIP; empty when mounted.
    QString whyNotMounted() const { return m_whyNotMounted; }
    /// The folder, mounted or not.
    QString path() const { return m_path; }
    /// The path of a file in the folder.
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }
    /// The names in the folder, hidden ones included.
    QStringList entries() const
    {
        return QDir(path()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    /// Makes the folder refuse new files and renames: a mounted one is remounted read-only,
    /// an ordinary one loses its write permission (which stops everyone but root). False when
    /// neither stops this process.
    bool makeReadOnly()
    {
        if (m_mounted)
            return ::mount("tmpfs", target().constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
                == 0;
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QByteArray target() const { return QFile::encodeName(path()); }

    QTemporaryDir m_folder;
    QString m_path;
    bool m_mounted = false;
    QString m_whyNotMounted;
};

/// Lowers the size past which this process (and any it starts) may not write a file to
/// `bytes`, with SIGXFSZ ignored so that such a write fails with EFBIG instead of ending the
/// process; puts both back when it goes. Needs no privilege.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldAction = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = std::min(bytes, m_old.rlim_max);
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldAction);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    /// Whether the limit took effect.
    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    void (*m_oldAction)(int) = SIG_DFL;
    bool m_set = false;
};
