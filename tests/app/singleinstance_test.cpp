// SPDX-License-Identifier: MIT
#include "app/singleinstance.h"
#include "printers.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    /// Sends raw bytes to the running instance, as a faulty or hostile peer might.
    void sendRaw(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(bytes);
        socket.disconnectFromServer();
        // The running instance reads in this thread's event loop.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
    }

    /// Sends a request through a second instance and waits until the running one has it.
    StartRequest handOver(const StartRequest &request)
    {
        QSignalSpy received(&running, &SingleInstance::requestReceived);
        EXPECT_TRUE(SingleInstance(path).sendToRunning(request));
        if (!received.wait(5000))
            return {};
        return received.first().first().value<StartRequest>();
    }

    QTemporaryDir dir;
    QString path = dir.filePath("quillfold.socket");
    SingleInstance running { path };
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsRequestToTheRunningOne)
{
    EXPECT_FALSE(SingleInstance(path).sendToRunning({}));
    ASSERT_TRUE(running.listen());
    const StartRequest request { { "/home/ana/day.quillfold" }, Pane::Todo };
    EXPECT_EQ(handOver(request), request);
    EXPECT_EQ(QFile::permissions(path)
            & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
        QFile::Permissions());
}

TEST_F(SingleInstanceTest, MalformedAndOversizedMessagesAreIgnored)
{
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::requestReceived);
    sendRaw("{\"pane\": \"calendar\"}");
    sendRaw(QByteArray(SingleInstance::maxRequestSize + 100, ' ') + "{}");
    sendRaw("{\"files\": [], \"pa");
    // The instance still answers a sound request, and none of the faulty ones came through.
    const StartRequest request { {}, Pane::Doing };
    EXPECT_EQ(handOver(request), request);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceDoesNotBlockStarting)
{
    // A socket file that nothing listens on any more.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    close(stale);

    EXPECT_FALSE(SingleInstance(path).sendToRunning({}));
    ASSERT_TRUE(running.listen());
    const StartRequest request { {}, Pane::Distractions };
    EXPECT_EQ(handOver(request), request);
}

TEST_F(SingleInstanceTest, ARunningInstanceIsNotTakenOver)
{
    ASSERT_TRUE(running.listen());
    SingleInstance second(path);
    EXPECT_FALSE(second.listen());
    EXPECT_EQ(handOver({}), StartRequest());
}

} // namespace
