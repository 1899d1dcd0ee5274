// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include "base/logging.h"
#include "handover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int connectTimeoutMs = 1000;
const QByteArray taken = QByteArrayLiteral("ok\n");

bool isOwnUser(const QLocalSocket *socket)
{
    return isOwnUserPeer(int(socket->socketDescriptor()));
}

// Where no abstract name is noted, nothing listens.
bool connectTo(QLocalSocket &socket, const SocketAddress &address)
{
    if (address.name.isEmpty())
        return false;
    if (address.isAbstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(address.name);
    return socket.waitForConnected(connectTimeoutMs);
}

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

SingleInstance::SingleInstance(const QString &socketPath, const QString &lockPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
    , m_address(socketAddress(socketPath))
    , m_instanceLock(lockPath)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(m_address.isAbstract ? QLocalServer::AbstractNamespaceOption
                                                    : QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::defaultSocketPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QString::fromLatin1(socketFileName));
}

SingleInstance::Handover SingleInstance::sendToRunning(
    const QString &socketPath, const StartRequest &request)
{
    return handOver(handoverAddress(QFile::encodeName(socketPath).toStdString()),
        encodeStartRequest(request).toStdString(), requestTimeoutMs);
}

SingleInstance::Handover SingleInstance::claim(const StartRequest &request)
{
    QLockFile claiming(m_socketPath + QStringLiteral(".lock"));
    claiming.tryLock(requestTimeoutMs);
    const Handover handover = sendToRunning(m_socketPath, request);
    if (handover != Handover::NoInstance) {
        m_errorString = handoverErrorText(handover);
        return handover;
    }
    // Held before the socket is made, so that nothing reaches this start while it may yet end.
    // A lock that no other program holds but that cannot be taken (a read-only home folder)
    // does not keep the user from the documents: this start runs, and keeps no recovery files.
    if (!m_instanceLock.tryLock()) {
        if (m_instanceLock.isHeldElsewhere()) {
            m_errorString = m_instanceLock.errorString();
            return Handover::Unreachable;
        }
        m_lockError = m_instanceLock.errorString();
        qCWarning(lcQuillfold).noquote() << "running without the instance lock:" << m_lockError;
    }
    if (listen())
        return Handover::NoInstance;
    m_instanceLock.unlock();
    return Handover::Unreachable;
}

bool SingleInstance::listen()
{
    // The listening socket replaces any file at its path, and a fresh abstract name replaces
    // the noted one, so a live program of the user's must be left alone here. What is left is
    // the socket of a program that ended without removing it, or an abstract name that another
    // user took since.
    QLocalSocket probe;
    if (connectTo(probe, m_address) && (!m_address.isAbstract || isOwnUser(&probe))) {
        m_errorString = socketErrorText(tr("another program already listens on it"));
        return false;
    }
    if (m_address.isAbstract)
        m_address = newAbstractAddress();
    else
        QLocalServer::removeServer(m_address.name);
    if (!m_server->listen(m_address.name)) {
        const QString reason = m_server->errorString();
        m_errorString = socketErrorText(reason.isEmpty() ? tr("no reason given") : reason);
        return false;
    }
    const Result<> noted
        = m_address.isAbstract ? noteAbstractAddress(m_socketPath, m_address) : Result<>();
    if (noted.ok())
        return true;
    m_server->close();
    m_errorString = socketErrorText(
        tr("its name could not be noted for later starts: %1").arg(noted.error()));
    return false;
}

QString SingleInstance::handoverErrorText(Handover handover) const
{
    switch (handover) {
    case Handover::Unanswered:
        return tr("The running Quillfold did not take the request within %1 seconds. It may be "
                  "waiting for an answer to a question: answer it, or close that Quillfold and "
                  "start Quillfold again.")
            .arg(requestTimeoutMs / 1000);
    case Handover::Unreachable:
        return tr("Quillfold cannot start: another user's program holds the socket %1 by which "
                  "Quillfold's starts reach each other, and no request is handed to it. Ask the "
                  "administrator about that program.")
            .arg(m_address.toString());
    case Handover::Taken:
    case Handover::NoInstance:
        break;
    }
    return {};
}

QString SingleInstance::socketErrorText(const QString &reason) const
{
    const QString text = tr("Quillfold could not make the socket by which later starts reach it "
                            "(%1: %2). Another Quillfold may be running: close it and start "
                            "Quillfold again.")
                             .arg(m_address.toString(), reason);
    if (m_address.isAbstract)
        return text;
    return text + u' '
        + tr("If none runs, check that the folder %1 exists and can be written.")
              .arg(QDir::toNativeSeparators(QFileInfo(m_socketPath).absolutePath()));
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
