// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include "platform/logging.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr int connectTimeoutMs = 1000;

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

bool SingleInstance::sendToRunning(const StartRequest &request) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(encodeStartRequest(request));
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState
        || socket.waitForDisconnected(connectTimeoutMs);
}

bool SingleInstance::listen()
{
    // The listening socket replaces any file at its path, so a live one must be left alone
    // here; what is left is the socket of a program that ended without removing it.
    if (isRunning()) {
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
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(maxRequestSize + 1);
        // A peer that sends too much, or never finishes, is cut off.
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            if (socket->bytesAvailable() > maxRequestSize)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        QTimer::singleShot(requestTimeoutMs, socket, &QLocalSocket::abort);
    }
}

void SingleInstance::finish(QLocalSocket *socket)
{
    socket->deleteLater();
    const QByteArray message = socket->readAll();
    if (message.size() > maxRequestSize) {
        qCWarning(lcQuillfold) << "ignored an oversized request of" << message.size() << "bytes";
        return;
    }
    const std::optional<StartRequest> request = decodeStartRequest(message);
    if (!request) {
        qCWarning(lcQuillfold) << "ignored a malformed request";
        return;
    }
    emit requestReceived(*request);
}

bool SingleInstance::isRunning() const
{
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    return probe.waitForConnected(connectTimeoutMs);
}
