// SPDX-License-Identifier: MIT
#pragma once

#include "privatebus.h"

#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <QTest>

/// A fake desktop service on the private session bus: a program of the tests' own that takes
/// the service's name, and that the tests ask what it was told on an interface of its own.
class FakeService
{
public:
    FakeService(const QString &program, const QString &name, const QString &path,
        const QString &controlInterface)
        : m_program(program)
        , m_name(name)
        , m_path(path)
        , m_controlInterface(controlInterface)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    ~FakeService() { stop(); }

    /// Starts the program with its arguments, and waits for its name.
    bool start(const QStringList &arguments = {})
    {
        m_process.start(m_program, arguments);
        return QTest::qWaitFor([this] { return isRunning(); }, deadline);
    }

    /// Stops the program, and waits until its name has gone; true when it has or never came.
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.kill();
        m_process.waitForFinished(deadline);
        return QTest::qWaitFor([this] { return !isRunning(); }, deadline);
    }

    bool isRunning() const { return serviceRunning(m_name); }

    QDBusMessage ask(const QString &method, const QVariantList &arguments = {}) const
    {
        QDBusMessage call
            = QDBusMessage::createMethodCall(m_name, m_path, m_controlInterface, method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, deadline);
    }

    /// The list that the service answers the question with.
    QStringList askForList(const QString &method) const
    {
        return ask(method).arguments().value(0).toStringList();
    }

private:
    static constexpr int deadline = 10000;

    QProcess m_process;
    QString m_program;
    QString m_name;
    QString m_path;
    QString m_controlInterface;
};
