// SPDX-License-Identifier: MIT
#pragma once

#include "result.h"

#include <QByteArray>
#include <QList>

#include <sys/types.h>
#include <utility>

/// What a file is besides its bytes: its permissions, owner, group, number of names (hard
/// links) and extended attributes, access control lists among them. Read from one file and
/// given to another, so that a new file taking the old one's place is what the old one was.
class FileAttributes
{
public:
    /// Reads the attributes of the file at `path`, following a link; gives the errno when the
    /// file cannot be found, or 0. Extended attributes that cannot be read make applyTo() refuse.
    int read(const QByteArray &path);

    /// The number of names the file has. A new file taking one name leaves the others
    /// showing the old bytes.
    nlink_t linkCount() const { return m_links; }

    /// Gives the open file `fd` these attributes, and takes from it any extended attribute that
    /// the old file did not have. Fails with what could not be given, in words for the log.
    Result<> applyTo(int fd) const;

private:
    Result<> readExtended(const QByteArray &path);
    Result<> applyExtended(int fd) const;
    Result<> removeOthers(int fd) const;
    Result<> check(int fd) const;
    bool hasExtended(const QByteArray &name) const;

    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    nlink_t m_links = 0;
    QList<std::pair<QByteArray, QByteArray>> m_extended;
    Result<> m_extendedRead;
};
