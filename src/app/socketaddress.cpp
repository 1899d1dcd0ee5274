// SPDX-License-Identifier: MIT
#include "socketaddress.h"

#include "base/readwholefile.h"
#include "base/safefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/un.h>
#include <unistd.h>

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

QString namePrefix()
{
    return QStringLiteral("quillfold-%1-").arg(geteuid());
}

bool fitsInSocketAddress(const QString &socketPath)
{
    // Qt makes a socket file for a path of at most two bytes less than sun_path holds.
    return QFile::encodeName(socketPath).size() <= qsizetype(sizeof(sockaddr_un::sun_path)) - 2;
}

// The noted name, where it is one of this user's; else an empty one.
QString notedName(const QString &socketPath)
{
    QByteArray bytes;
    if (!readWholeFile(notePath(socketPath), bytes).isEmpty())
        return {};
    const QString name = QString::fromLatin1(bytes.trimmed());
    static const QRegularExpression random(QStringLiteral("^[0-9a-f]{32}$"));
    if (!name.startsWith(namePrefix()) || !random.match(name.mid(namePrefix().size())).hasMatch())
        return {};
    return name;
}

} // namespace

QString SocketAddress::toString() const
{
    return isAbstract ? u'@' + name : name;
}

SocketAddress socketAddress(const QString &socketPath)
{
    if (fitsInSocketAddress(socketPath))
        return { socketPath, false };
#ifdef Q_OS_LINUX
    return { notedName(socketPath), true };
#else
    return { socketPath, false };
#endif
}

SocketAddress newAbstractAddress()
{
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    const QByteArray random(reinterpret_cast<const char *>(bits), sizeof bits);
    return { namePrefix() + QString::fromLatin1(random.toHex()), true };
}

QString noteAbstractAddress(const QString &socketPath, const SocketAddress &address)
{
    return writeFileSafely(notePath(socketPath), address.name.toLatin1() + '\n',
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
