// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <sys/types.h>

/// A file made anew for a while under a name of its own: a prefix, six random letters or digits
/// and a suffix. Being opened with O_EXCL, it is never a file that someone else made. It is
/// removed when this goes, unless it was renamed or kept. Paths are bytes, as the system has them.
class ExclusiveFile
{
public:
    ExclusiveFile() = default;
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile &) = delete;
    ExclusiveFile &operator=(const ExclusiveFile &) = delete;

    /// Makes `folder/PREFIXxxxxxxSUFFIX`, open for reading and writing, with `mode` less the
    /// umask; the prefix is cut short where the name would be longer than a filesystem takes.
    /// Gives the errno of a failure, or 0.
    int create(
        const QByteArray &folder, const QByteArray &prefix, const QByteArray &suffix, mode_t mode);
    /// Whether create() could have given a file this name for this prefix and suffix.
    static bool isNameFor(
        const QByteArray &name, const QByteArray &prefix, const QByteArray &suffix);

    /// The open descriptor, or -1.
    int handle() const { return m_fd; }
    /// Where the file is: where it was made, or where it was moved to.
    QByteArray path() const { return m_path; }

    /// Moves the file over `target`; gives the errno of a failure, or 0. Once moved, the file is
    /// no longer this one's to remove.
    int renameTo(const QByteArray &target);
    /// Leaves the file where it is when this goes.
    void keep();
    /// Closes the file and removes it now.
    void remove();

private:
    int m_fd = -1;
    QByteArray m_path;
    bool m_removes = false;
};
