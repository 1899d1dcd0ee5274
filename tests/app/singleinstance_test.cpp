// SPDX-License-Identifier: MIT
#include "app/singleinstance.h"
#include "app/socketaddress.h"
#include "printers.h"
#include "scratchfilesystem.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <future>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Sends a request from a second start, in a thread of its own as it waits for the answer,
/// while `running` answers in this thread's event loop; gives what `running` received.
std::optional<StartRequest> handOverTo(
    SingleInstance &running, const std::function<SingleInstance::Handover()> &send)
{
    QSignalSpy received(&running, &SingleInstance::requestReceived);
    std::future<SingleInstance::Handover> handover = std::async(std::launch::async, send);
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

/// A folder in `parent` whose path is `length` characters long.
QString folderOfLength(const QTemporaryDir &parent, int length)
{
    const QString path = parent.path() + u'/' + QString(length - parent.path().size() - 1, u'r');
    EXPECT_EQ(path.size(), length);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

/// A child process that runs `body` as another user (uid 5000) and ends with what it gives.
/// Only root may start one; the body makes system calls only, as the child has no threads.
class OtherUserProcess
{
public:
    explicit OtherUserProcess(const std::function<int()> &body)
        : m_pid(::fork())
    {
        if (m_pid == 0)
            ::_exit(::setgid(5000) == 0 && ::setuid(5000) == 0 ? body() : 100);
    }
    ~OtherUserProcess()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    OtherUserProcess(const OtherUserProcess &) = delete;
    OtherUserProcess &operator=(const OtherUserProcess &) = delete;

    /// Waits for the process to end, running this thread's events meanwhile; gives its exit
    /// code, or -1 when it did not end normally within the deadline.
    int wait()
    {
        int status = 0;
        m_ended
            = QTest::qWaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, 5000);
        return m_ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid;
    bool m_ended = false;
};

/// The address of an abstract socket for the system calls of another user's process.
struct AbstractAddress
{
    explicit AbstractAddress(const QString &abstractName)
    {
        const QByteArray name = abstractName.toLatin1();
        address.sun_family = AF_UNIX;
        std::copy(name.begin(), name.end(), address.sun_path + 1);
        size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    }
    sockaddr *get() { return reinterpret_cast<sockaddr *>(&address); }

    sockaddr_un address {};
    socklen_t size = 0;
};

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

    std::optional<StartRequest> handOver(const StartRequest &request)
    {
        return handOverTo(running, [&] { return SingleInstance::sendToRunning(path, request); });
    }

    QTemporaryDir dir;
    QString path = dir.filePath("quillfold.socket");
    QString lockPath = dir.filePath("recovery.lock");
    SingleInstance running { path, lockPath };
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsRequestToTheRunningOne)
{
    EXPECT_EQ(SingleInstance::sendToRunning(path, {}), SingleInstance::Handover::NoInstance);
    ASSERT_TRUE(running.listen());
    // The launcher's tokens travel with the request, for the running one to take the focus.
    const StartRequest request { { "/home/ana/day.quillfold" }, Pane::Todo, "wayland-token",
        "launcher-1234-host-quillfold-0_TIME56789" };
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
    SingleInstance second(path, lockPath);
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(second.errorString().contains(path)) << second.errorString().toStdString();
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

TEST_F(SingleInstanceTest, AnInstanceThatCannotBeReachedHoldsTheStartBack)
{
    // One that runs with the same recovery files, but in a runtime folder of its own.
    QTemporaryDir otherSession;
    auto other
        = std::make_unique<SingleInstance>(otherSession.filePath("quillfold.socket"), lockPath);
    ASSERT_EQ(other->claim({}), SingleInstance::Handover::NoInstance);

    EXPECT_EQ(running.claim({}), SingleInstance::Handover::Unreachable);
    EXPECT_TRUE(running.errorString().contains(
        QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
        << running.errorString().toStdString();
    // Nothing listens for later starts that would find this one.
    EXPECT_EQ(SingleInstance::sendToRunning(path, {}), SingleInstance::Handover::NoInstance);

    other.reset();
    EXPECT_EQ(running.claim({}), SingleInstance::Handover::NoInstance);
}

/// A runtime folder too deep for a socket file to be made in it.
struct RuntimeFolder
{
    const char *name;
    int length;
};

void PrintTo(const RuntimeFolder &folder, std::ostream *os)
{
    *os << "a runtime folder of " << folder.length << " characters";
}

class LongRuntimeFolderTest : public ::testing::TestWithParam<RuntimeFolder>
{};

TEST_P(LongRuntimeFolderTest, ASecondStartHandsItsRequestOver)
{
    QTemporaryDir dir;
    const QString path = folderOfLength(dir, GetParam().length) + "/quillfold.socket";
    const QString lockPath = dir.filePath("recovery.lock");
    SingleInstance running(path, lockPath);
    ASSERT_EQ(running.claim({}), SingleInstance::Handover::NoInstance)
        << running.errorString().toStdString();

    const StartRequest request { { "/home/ana/day.quillfold" }, Pane::Doing };
    const auto secondStart = [&] { return SingleInstance(path, lockPath).claim(request); };
    EXPECT_EQ(handOverTo(running, secondStart), request);
}

// Qt makes a socket file at a path of at most 106 bytes: in a folder of 89.
INSTANTIATE_TEST_SUITE_P(SingleInstance, LongRuntimeFolderTest,
    ::testing::Values(RuntimeFolder { "LongestForASocketFile", 89 },
        RuntimeFolder { "OneLonger", 90 }, RuntimeFolder { "OfAHundredAndTwentyNine", 129 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SingleInstance, ASocketThatCannotBeMadeHoldsTheStartBack)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath("recovery.lock");
    QStringList paths { dir.filePath("missing/quillfold.socket") };
    // Where no read-only filesystem can be mounted, root would make the socket anyway.
    ScratchFileSystem readOnly(64 * 1024);
    if (readOnly.isMounted() && readOnly.makeReadOnly())
        paths.append(readOnly.filePath("quillfold.socket"));
    for (const QString &path : paths) {
        SingleInstance start(path, lockPath);
        EXPECT_EQ(start.claim({}), SingleInstance::Handover::Unreachable) << path.toStdString();
        EXPECT_TRUE(start.errorString().contains(path)) << start.errorString().toStdString();
        // The instance lock goes with the start that could not run.
        InstanceLock next(lockPath);
        EXPECT_TRUE(next.tryLock()) << next.errorString().toStdString();
    }
}

// A read-only home folder keeps the lock from being made, though no other program holds it:
// the start runs all the same, says why it keeps no recovery files, and later starts reach it.
TEST(SingleInstance, ALockThatCannotBeMadeLetsTheStartRunWithoutIt)
{
    QTemporaryDir dir;
    ScratchFileSystem home(64 * 1024);
    if (!home.isMounted())
        GTEST_SKIP() << home.whyNotMounted().toStdString();
    ASSERT_TRUE(home.makeReadOnly());
    const QString path = dir.filePath("quillfold.socket");
    const QString lockPath = home.filePath("quillfold/recovery.lock");
    SingleInstance running(path, lockPath);
    ASSERT_EQ(running.claim({}), SingleInstance::Handover::NoInstance)
        << running.errorString().toStdString();
    EXPECT_TRUE(running.lockError().contains(lockPath)) << running.lockError().toStdString();
    EXPECT_TRUE(running.lockError().contains(qt_error_string(EROFS)))
        << running.lockError().toStdString();

    const StartRequest request { { QStringLiteral("/tmp/a.quillfold") }, std::nullopt };
    const std::optional<StartRequest> received
        = handOverTo(running, [&] { return SingleInstance(path, lockPath).claim(request); });
    ASSERT_TRUE(received);
    EXPECT_EQ(received->files, request.files);
}

class ForeignPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can start a process of another user";
        ASSERT_TRUE(socketAddress(path).isAbstract);
    }

    QTemporaryDir dir;
    QString path = folderOfLength(dir, 129) + "/quillfold.socket";
    QString lockPath = dir.filePath("recovery.lock");
};

// Another user may listen first on any name a start of this user could look for: the one that
// anyone can work out from the runtime folder's path, or one that an earlier program of the
// user's noted and /proc/net/unix showed while it ran. The start runs all the same, on a fresh
// name that later starts find, and nothing reaches the other user's program.
TEST_F(ForeignPeerTest, AnotherUsersServerGetsNoRequestAndHoldsNoStartBack)
{
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256);
    const QString fromThePath
        = QStringLiteral("quillfold-%1-").arg(::geteuid()) + digest.first(16).toHex();
    const struct
    {
        const char *what;
        QString name;
        bool noted;
    } cases[] = {
        { "the name of the path", fromThePath, false },
        { "a name noted before", newAbstractAddress().name, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path + ".name");
        if (c.noted) {
            ASSERT_TRUE(succeeded(noteAbstractAddress(path, { c.name, true })));
        }
        int ready[2];
        int done[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        AbstractAddress address(c.name);
        // Listens on the name until told to stop; 1 when a byte reached it.
        OtherUserProcess squatter([&] {
            ::close(done[1]);
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(server, address.get(), address.size) != 0 || ::listen(server, 4) != 0)
                return 2;
            if (::write(ready[1], "x", 1) != 1)
                return 3;
            pollfd events[] = { { server, POLLIN, 0 }, { done[0], POLLIN, 0 } };
            while (::poll(events, 2, -1) > 0 && events[1].revents == 0) {
                const int peer = ::accept(server, nullptr, nullptr);
                char byte;
                if (::read(peer, &byte, 1) > 0)
                    return 1;
                ::close(peer);
            }
            return 0;
        });
        ::close(ready[1]);
        ::close(done[0]);
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's server did not start";
        ::close(ready[0]);

        SingleInstance start(path, lockPath);
        EXPECT_EQ(
            start.claim({ { "/home/ana/secret.quillfold" } }), SingleInstance::Handover::NoInstance)
            << start.errorString().toStdString();
        EXPECT_NE(socketAddress(path).name, c.name);
        const StartRequest request { { "/home/ana/day.quillfold" }, Pane::Todo };
        EXPECT_EQ(handOverTo(start, [&] { return SingleInstance(path, lockPath).claim(request); }),
            request);
        ::close(done[1]);
        EXPECT_EQ(squatter.wait(), 0) << "the other user's server received a request";
    }
}

TEST_F(ForeignPeerTest, ARequestFromAnotherUserIsRefused)
{
    SingleInstance running(path, lockPath);
    ASSERT_EQ(running.claim({}), SingleInstance::Handover::NoInstance);
    QSignalSpy received(&running, &SingleInstance::requestReceived);
    // The name shows in /proc/net/unix while it is in use.
    AbstractAddress address(socketAddress(path).name);
    const QByteArray request = encodeStartRequest({ { "/tmp/planted.quillfold" } }) + '\n';
    // Sends a sound request and reads until the connection ends; 1 when it was taken.
    OtherUserProcess sender([&] {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(socket, address.get(), address.size) != 0)
            return 2;
        ::send(socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        char bytes[16];
        ssize_t answer = 0;
        for (ssize_t n; (n = ::read(socket, bytes, sizeof bytes)) > 0;)
            answer += n;
        return answer == 0 ? 0 : 1;
    });
    EXPECT_EQ(sender.wait(), 0);
    EXPECT_TRUE(received.isEmpty());
}

} // namespace
