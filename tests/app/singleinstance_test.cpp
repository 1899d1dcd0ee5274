// SPDX-License-Identifier: MIT
#include "app/singleinstance.h"
#include "printers.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <future>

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

    /// Sends a request from a second start, in a thread of its own as it waits for the answer,
    /// and gives what the running instance received.
    std::optional<StartRequest> handOver(const StartRequest &request)
    {
        QSignalSpy received(&running, &SingleInstance::requestReceived);
        std::future<SingleInstance::Handover> handover = std::async(
            std::launch::async, [&] { return SingleInstance::sendToRunning(path, request); });
        const bool arrived = received.wait(5000);
        // The answer goes out through this thread's event loop.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return handover.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            5000));
        EXPECT_EQ(handover.get(), SingleInstance::Handover::Taken);
        if (!arrived)
            return std::nullopt;
        return received.first().first().value<StartRequest>();
    }

    QTemporaryDir dir;
    QString path = dir.filePath("quillfold.socket");
    SingleInstance running { path };
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsRequestToTheRunningOne)
{
    EXPECT_EQ(SingleInstance::sendToRunning(path, {}), SingleInstance::Handover::NoInstance);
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
    sendRaw("{\"pane\": \"calendar\"}\n");
    sendRaw(QByteArray(SingleInstance::maxRequestSize + 100, ' ') + "{}\n");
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

    EXPECT_EQ(running.claim({}), SingleInstance::Handover::NoInstance);
    const StartRequest request { {}, Pane::Distractions };
    EXPECT_EQ(handOver(request), request);
}

TEST_F(SingleInstanceTest, ARunningInstanceIsNotTakenOver)
{
    ASSERT_TRUE(running.listen());
    SingleInstance second(path);
    EXPECT_FALSE(second.listen());
    const StartRequest request { { "/a.quillfold" } };
    EXPECT_EQ(handOver(request), request);
}

TEST_F(SingleInstanceTest, AStartThatIsNotAnsweredSaysSo)
{
    // Something listens on the socket but never answers.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(path));
    EXPECT_EQ(SingleInstance::sendToRunning(path, {}), SingleInstance::Handover::Unanswered);
}

} // namespace
