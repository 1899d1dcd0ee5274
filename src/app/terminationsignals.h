// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGTERM, SIGINT and SIGHUP, as a logout, a shutdown or a terminal sends them, into a
/// signal on the GUI thread. The handler only writes the signal's number to a pipe; everything
/// else happens in the event loop. One may exist at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);

    /// Gives the three signals their default action again.
    ~TerminationSignals() override;

signals:
    /// One of the signals arrived.
    void received(int signal);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
