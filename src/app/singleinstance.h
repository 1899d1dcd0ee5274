// SPDX-License-Identifier: MIT
#pragma once

#include "handover.h"
#include "instancelock.h"
#include "socketaddress.h"
#include "startrequest.h"

#include <QObject>

class QLocalServer;
class QLocalSocket;

/// Keeps one running program per user: the first start holds the instance lock and listens on
/// a local socket that only its user can reach, and a later start hands its request over that
/// socket and ends. A request is one line of JSON; the running program answers "ok" once it
/// has taken it.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// The longest request accepted; a longer one is dropped unread.
    static constexpr qint64 maxRequestSize = 256 * 1024;
    /// How long a peer may take to send its request, and a sender waits for the answer.
    static constexpr int requestTimeoutMs = handoverTimeoutMs;

    /// What became of a request handed to the running program. From claim(), NoInstance also
    /// says that this start now holds the instance lock and listens for later starts, and
    /// Unreachable that it can neither hand its request over nor run: the socket cannot be
    /// made, another user's program holds its address, or another program that cannot be
    /// reached holds the instance lock.
    using Handover = HandoverResult;

    SingleInstance(const QString &socketPath, const QString &lockPath, QObject *parent = nullptr);

    /// The socket in the user's runtime folder.
    static QString defaultSocketPath();

    /// Hands the request to the program that listens on the socket, when that program is of
    /// this user; nothing is sent to another user's. Another user's program on an abstract name
    /// counts as none: the name is one that the user's program noted and no longer holds.
    static Handover sendToRunning(const QString &socketPath, const StartRequest &request);

    /// Hands the request to the running program or, when none runs, takes the instance lock and
    /// listens for later starts; a lock beside the socket keeps two starts at once from both
    /// listening. A lock that cannot be taken though no other program holds it gives
    /// lockError() and does not stop the start.
    Handover claim(const StartRequest &request);

    /// Listens for later starts, taking over the socket of a program that ended without
    /// removing it, or on a fresh abstract name that it notes beside the socket's path; false,
    /// with errorString(), when the socket cannot be made or its name cannot be noted.
    bool listen();

    /// Why the last claim() or listen() failed and what to do, as sentences for the user.
    QString errorString() const { return m_errorString; }

    /// Why this program runs without the instance lock, which no other program holds but which
    /// could not be taken, as a clause; an empty string while it holds the lock. Such a program
    /// must keep no recovery files, as another start could take them for those of a program
    /// that ended.
    QString lockError() const { return m_lockError; }

signals:
    /// A later start sent this request.
    void requestReceived(const StartRequest &request);

private:
    void accept();
    void read(QLocalSocket *socket);
    QString handoverErrorText(Handover handover) const;
    QString socketErrorText(const QString &reason) const;

    QString m_socketPath;
    SocketAddress m_address;
    InstanceLock m_instanceLock;
    QLocalServer *m_server;
    QString m_errorString;
    QString m_lockError;
};
