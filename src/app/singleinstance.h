// SPDX-License-Identifier: MIT
#pragma once

#include "startrequest.h"

#include <QObject>

class QLocalServer;
class QLocalSocket;

/// Keeps one running program per user: the first start listens on a local socket that only
/// its user can reach, and a later start hands its request over that socket and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// The longest request accepted; a longer one is dropped unread.
    static constexpr qint64 maxRequestSize = 256 * 1024;
    /// How long a peer may take to send its request.
    static constexpr int requestTimeoutMs = 5000;

    explicit SingleInstance(const QString &socketPath, QObject *parent = nullptr);

    /// The socket in the user's runtime folder.
    static QString defaultSocketPath();

    /// Hands the request to the running program; false when none runs.
    bool sendToRunning(const StartRequest &request) const;

    /// Listens for later starts, taking over the socket of a program that ended without
    /// removing it; false, with a warning, when the socket cannot be made.
    bool listen();

signals:
    /// A later start sent this request.
    void requestReceived(const StartRequest &request);

private:
    void accept();
    void finish(QLocalSocket *socket);
    bool isRunning() const;

    QString m_socketPath;
    QLocalServer *m_server;
};
