// SPDX-License-Identifier: MIT
#pragma once

#include "base/result.h"

#include <QString>

/// Where later starts reach the running program: the socket file at a path where that path fits
/// in a socket address, else (on Linux) a name in the abstract socket namespace.
struct SocketAddress
{
    /// The path, or the abstract name; an empty abstract name where none is noted.
    QString name;
    bool isAbstract = false;

    /// The address as the system's tools show it: the path, or "@" and the abstract name.
    QString toString() const;
};

/// The address for a socket meant to be at `socketPath`: that path where it fits in a socket
/// address; else the abstract name that the program listening there noted beside it, or an
/// empty one when none is noted.
SocketAddress socketAddress(const QString &socketPath);

/// A new abstract name that no other user can guess: the user's id and 128 random bits.
SocketAddress newAbstractAddress();

/// Notes the abstract name beside `socketPath`, readable by the user only, for later starts to
/// find.
Result<> noteAbstractAddress(const QString &socketPath, const SocketAddress &address);
