// SPDX-License-Identifier: MIT
#include "socketaddress.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/un.h>
#include <unistd.h>

QString SocketAddress::toString() const
{
    return isAbstract ? u'@' + name : name;
}

SocketAddress socketAddress(const QString &socketPath)
{
    // Qt makes a socket file for a path of at most two bytes less than sun_path holds.
    if (QFile::encodeName(socketPath).size() <= qsizetype(sizeof(sockaddr_un::sun_path)) - 2)
        return { socketPath, false };
#ifdef Q_OS_LINUX
    // A path that does not fit would leave no socket at all. Of the ways out, an abstract name
    // needs no file: there is no folder of our own to make in a place that all users share
    // (/tmp) and to check for its owner, mode and symlinks at every start, and no stale socket
    // is ever left behind, as the name goes with its process. Abstract sockets have no
    // permissions, so both ends check that the other is the same user (SO_PEERCRED). The name
    // holds the user and a digest of the path, so that two starts in the same session agree.
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(socketPath), QCryptographicHash::Sha256);
    return { QStringLiteral("quillfold-%1-%2")
                 .arg(geteuid())
                 .arg(QString::fromLatin1(digest.first(16).toHex())),
        true };
#else
    return { socketPath, false };
#endif
}
