// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>

/// An HTTP server on 127.0.0.1 that records each request and answers it with one chosen
/// status, chosen headers and an empty body, or one without end. A gzipped body is recorded
/// unpacked.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    /// One request as it arrived; header names in lower case.
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;
        /// The body, unpacked when it came gzipped.
        QByteArray body;
        /// The body as it came.
        QByteArray wireBody;

        /// The item header of the envelope in the body (its second line).
        QJsonObject item() const;
        /// The event of the envelope in the body (its third line).
        QJsonObject event() const;
        /// The envelope's header (the body's first line).
        QJsonObject envelopeHeader() const;
        /// The payload of the envelope's item of this type, or an empty object.
        QJsonObject payload(const QString &type) const;
    };

    explicit LoopbackHttpServer(int status, QObject *parent = nullptr);

    /// An endpoint on this server: http://KEY@127.0.0.1:PORT/PROJECT.
    QString endpoint(const QString &key, int project) const;
    /// Answers with this Location header as well, as a redirect does.
    void setLocation(const QString &location) { addHeader("Location", location.toUtf8()); }
    /// Answers with this header as well.
    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        m_headers += name + ": " + value + "\r\n";
    }
    /// Answers with a body that never ends, written as fast as the client takes it, until the
    /// client closes the connection.
    void setEndlessBody() { m_endlessBody = true; }
    /// Stops listening, so that connections are refused.
    void close() { m_server.close(); }
    const QList<Request> &requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);
    bool takeRequest(QByteArray &buffer);
    void answer(QTcpSocket *socket);
    void streamWithoutEnd(QTcpSocket *socket);

    QTcpServer m_server;
    int m_status;
    QByteArray m_headers;
    bool m_endlessBody = false;
    QList<Request> m_requests;
};
