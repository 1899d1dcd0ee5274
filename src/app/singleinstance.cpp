// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include "base/logging.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr int connectTimeoutMs = 1000;
const QByteArray taken = QByteArrayLiteral("ok\n");

// Only the user's own processes may hand requests over; the socket's permissions say so
// too, this makes sure of it where the system tells who is on the other end.
bool isOwnUser(const QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::defaultSocketPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("quillfold.socket"));
}

SingleInstance::Handover SingleInstance::sendToRunning(
    const QString &socketPath, const StartRequest &request)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return Handover::NoInstance;
    socket.write(encodeStartRequest(request) + '\n');
    socket.flush();
    while (!socket.canReadLine() && socket.waitForReadyRead(requestTimeoutMs)) { }
    return socket.readLine() == taken ? Handover::Taken : Handover::Unanswered;
}

SingleInstance::Handover SingleInstance::claim(const StartRequest &request)
{
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.tryLock(requestTimeoutMs);
    const Handover handover = sendToRunning(m_socketPath, request);
    if (handover == Handover::NoInstance)
        listen();
    return handover;
}

bool SingleInstance::listen()
{
    // The listening socket replaces any file at its path, so a live one must be left alone
    // here; what is left is the socket of a program that ended without removing it.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(connectTimeoutMs)) {
        qCWarning(lcQuillfold) << "another start already listens on" << m_socketPath;
        return false;
    }
    QLocalServer::removeServer(m_socketPath);
    if (m_server->listen(m_socketPath))
        return true;
    qCWarning(lcQuillfold).noquote()
        << "later starts cannot reach this one:" << m_socketPath << m_server->errorString();
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!isOwnUser(socket)) {
            qCWarning(lcQuillfold) << "refused a request from another user";
            drop(socket);
            continue;
        }
        socket->setReadBufferSize(maxRequestSize + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its request is cut off.
        QTimer::singleShot(requestTimeoutMs, socket, [socket] { drop(socket); });
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxRequestSize) {
            qCWarning(lcQuillfold) << "ignored a request of more than" << maxRequestSize << "bytes";
            drop(socket);
        }
        return;
    }
    const std::optional<StartRequest> request
        = decodeStartRequest(socket->readLine(maxRequestSize + 1).chopped(1));
    if (!request) {
        qCWarning(lcQuillfold) << "ignored a malformed request";
        drop(socket);
        return;
    }
    // Answered before it is carried out: opening a file may put up a message that waits for
    // the user.
    socket->write(taken);
    socket->flush();
    socket->disconnectFromServer();
    emit requestReceived(*request);
}
