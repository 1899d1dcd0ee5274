// SPDX-License-Identifier: MIT
#include "loopbackhttpserver.h"

#include <QJsonDocument>
#include <QTcpSocket>

#include <memory>

QJsonObject LoopbackHttpServer::Request::item() const
{
    return QJsonDocument::fromJson(body.split('\n').value(1)).object();
}

QJsonObject LoopbackHttpServer::Request::event() const
{
    return QJsonDocument::fromJson(body.split('\n').value(2)).object();
}

LoopbackHttpServer::LoopbackHttpServer(int status, QObject *parent)
    : QObject(parent)
    , m_status(status)
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString LoopbackHttpServer::endpoint(const QString &key, int project) const
{
    return QStringLiteral("http://%1@127.0.0.1:%2/%3")
        .arg(key)
        .arg(m_server.serverPort())
        .arg(project);
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (!takeRequest(*buffer))
            return;
        const QByteArray location = m_location.isEmpty() ? "" : "Location: " + m_location + "\r\n";
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\n" + location
            + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        emit requestReceived();
    });
}

// Records the request once buffer holds all of it.
bool LoopbackHttpServer::takeRequest(QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
    Request request { requestLine.value(0), requestLine.value(1), {}, {} };
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request.body = buffer.mid(headEnd + 4, length);
    m_requests.append(request);
    return true;
}
