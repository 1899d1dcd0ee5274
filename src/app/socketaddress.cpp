// SPDX-License-Identifier: MIT
#include "socketaddress.h"

#include "base/readwholefile.h"
#include "base/safefile.h"
#include "handover.h"

#include <QFile>
#include <QRandomGenerator>

// A path that does not fit in a socket address would leave no socket at all. Of the ways out,
// an abstract name needs no file: there is no folder of our own to make in a place that all
// users share (/tmp) and to check for its owner, mode and symlinks at every start, and no
// stale socket is ever left behind, as the name goes with its process. Abstract sockets have
// no permissions and anyone may take a free name, so both ends check that the other is the
// same user (SO_PEERCRED), and the name is random, noted in the user's own runtime folder
// beside the socket's path: no other user can take it first. /proc/net/unix shows it while it
// is in use, so each program takes a fresh one.
namespace {

QString notePath(const QString &socketPath)
{
    return socketPath + QStringLiteral(".name");
}

} // namespace

QString SocketAddress::toString() const
{
    return isAbstract ? u'@' + name : name;
}

SocketAddress socketAddress(const QString &socketPath)
{
    const HandoverAddress address = handoverAddress(QFile::encodeName(socketPath).toStdString());
    return { QFile::decodeName(QByteArray::fromStdString(address.name)), address.isAbstract };
}

SocketAddress newAbstractAddress()
{
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    const QByteArray random(reinterpret_cast<const char *>(bits), sizeof bits);
    return { QString::fromStdString(abstractNamePrefix()) + QString::fromLatin1(random.toHex()),
        true };
}

Result<> noteAbstractAddress(const QString &socketPath, const SocketAddress &address)
{
    return writeFileSafely(notePath(socketPath), address.name.toLatin1() + '\n',
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
