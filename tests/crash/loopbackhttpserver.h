// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>

/// An HTTP server on 127.0.0.1 that records each request and answers it with one chosen
/// status and an empty body.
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
        QByteArray body;

        /// The item header of the envelope in the body (its second line).
        QJsonObject item() const;
        /// The event of the envelope in the body (its third line).
        QJsonObject event() const;
    };

    explicit LoopbackHttpServer(int status, QObject *parent = nullptr);

    /// An endpoint on this server: http://KEY@127.0.0.1:PORT/PROJECT.
    QString endpoint(const QString &key, int project) const;
    /// Answers with this Location header as well, as a redirect does.
    void setLocation(const QString &location) { m_location = location.toUtf8(); }
    /// Stops listening, so that connections are refused.
    void close() { m_server.close(); }
    const QList<Request> &requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);
    bool takeRequest(QByteArray &buffer);

    QTcpServer m_server;
    int m_status;
    QByteArray m_location;
    QList<Request> m_requests;
};
