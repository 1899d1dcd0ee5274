// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Where later starts reach the running program: the socket file at a path where that path fits
/// in a socket address, else (on Linux) a name in the abstract socket namespace.
struct SocketAddress
{
    QString name;
    bool isAbstract = false;

    /// The address as the system's tools show it: the path, or "@" and the abstract name.
    QString toString() const;
};

/// The address for a socket meant to be at `socketPath`. A path too long for a socket address
/// gives the same abstract name on every start of the same user with the same path.
SocketAddress socketAddress(const QString &socketPath);
