// SPDX-License-Identifier: MIT
#include "loopbackhttpserver.h"

#include "gunzip.h"

#include <QJsonDocument>
#include <QTcpSocket>

#include <memory>

namespace {

// The server collects the bytes of each connection until a whole HTTP request is there, records
// it, and only then answers and hangs up. A client that has its answer can thus count on the
// request being in requests(). The Request accessors read the unpacked body as an envelope, one
// JSON object per line, and a line that is absent or not JSON reads as an empty object.
QJsonObject jsonLine(const QByteArray &body, int line)
{
    return QJsonDocument::fromJson(body.split('\n').value(line)).object();
}

} // namespace

QJsonObject LoopbackHttpServer::Request::item() const
{
    return jsonLine(body, 1);
}

QJsonObject LoopbackHttpServer::Request::event() const
{
    return jsonLine(body, 2);
}

QJsonObject LoopbackHttpServer::Request::envelopeHeader() const
{
    return jsonLine(body, 0);
}

QJsonObject LoopbackHttpServer::Request::payload(const QString &type) const
{
    // After the envelope's header the lines come in pairs, an item's header at 1, 3, 5 and its
    // payload right below. The bound makes sure that the payload's line exists.
    for (int line = 1; line + 1 < body.count('\n') + 1; line += 2) {
        if (jsonLine(body, line).value("type").toString() == type)
            return jsonLine(body, line + 1);
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(int status, QObject *parent)
    : QObject(parent)
    , m_status(status)
{
    // No port is given, so the system picks a free one and several servers can run side by side.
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
        answer(socket);
        emit requestReceived();
    });
}

void LoopbackHttpServer::answer(QTcpSocket *socket)
{
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\n" + m_headers;
    if (m_endlessBody) {
        socket->write(head + "Connection: close\r\n\r\n");
        streamWithoutEnd(socket);
        return;
    }
    socket->write(head + "Content-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

// A body without a length ends only when the connection does; more goes out whenever what
// was written is taken.
void LoopbackHttpServer::streamWithoutEnd(QTcpSocket *socket)
{
    const QByteArray chunk(65536, 'x');
    socket->write(chunk);
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
        if (socket->bytesToWrite() < chunk.size())
            socket->write(chunk);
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
    Request request { requestLine.value(0), requestLine.value(1), {}, {}, {} };
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request.wireBody = buffer.mid(headEnd + 4, length);
    request.body = request.headers.value("content-encoding") == "gzip"
        ? gunzip(request.wireBody).value_or(QByteArray())
        : request.wireBody;
    m_requests.append(request);
    return true;
}
