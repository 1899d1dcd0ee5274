// SPDX-License-Identifier: MIT
#include "handover.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr std::size_t randomDigits = 32;

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// Qt makes a socket file for a path of at most two bytes less than sun_path holds.
bool fitsInSocketAddress(const std::string &socketPath)
{
    return socketPath.size() + 2 <= sizeof(sockaddr_un::sun_path);
}

bool isRandomPart(const std::string &text)
{
    return text.size() == randomDigits
        && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string notedName(const std::string &socketPath)
{
    const Descriptor note(::open((socketPath + ".name").c_str(), O_RDONLY | O_CLOEXEC));
    if (note.get() < 0)
        return {};
    char text[256];
    const ssize_t got = ::read(note.get(), text, sizeof text);
    std::string name(text, got > 0 ? std::size_t(got) : 0);
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    const std::string prefix = abstractNamePrefix();
    if (name.compare(0, prefix.size(), prefix) != 0 || !isRandomPart(name.substr(prefix.size())))
        return {};
    return name;
}

void appendJsonString(std::string &json, const std::string &text)
{
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            json += escape;
        } else {
            json += c;
        }
    }
    json += '"';
}

void appendMember(std::string &json, const char *key, const std::string &value)
{
    if (value.empty())
        return;
    json += ",\"";
    json += key;
    json += "\":";
    appendJsonString(json, value);
}

bool connectTo(int fd, const HandoverAddress &address)
{
    sockaddr_un peer {};
    peer.sun_family = AF_UNIX;
    // An abstract name follows a NUL and has no end of its own; a path ends with one.
    const std::size_t offset = address.isAbstract ? 1 : 0;
    if (address.name.empty() || offset + address.name.size() + 1 > sizeof peer.sun_path)
        return false;
    std::memcpy(peer.sun_path + offset, address.name.data(), address.name.size());
    const socklen_t size = address.isAbstract
        ? socklen_t(offsetof(sockaddr_un, sun_path) + 1 + address.name.size())
        : socklen_t(sizeof peer);
    // A listener whose queue is full keeps a blocking connect waiting, for this long at most.
    const timeval timeout { connectTimeoutMs / 1000, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return ::connect(fd, reinterpret_cast<const sockaddr *>(&peer), size) == 0;
}

bool sendAll(int fd, const std::string &bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t done = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        sent += std::size_t(done);
    }
    return true;
}

// The answer's line, or what came of it before the peer closed or the time ran out.
std::string answerLine(int fd, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable { fd, POLLIN, 0 };
        if (left.count() <= 0 || ::poll(&readable, 1, int(left.count())) <= 0)
            break;
        char bytes[64];
        const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
        if (got <= 0)
            break;
        answer.append(bytes, std::size_t(got));
    }
    return answer;
}

} // namespace

// Only the user's own processes may hand requests over, and only to the user's own program. A
// socket file's permissions say so too; an abstract socket has none, and this is all there is.
bool isOwnUserPeer(int fd)
{
#ifdef __linux__
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(fd, &user, &group) == 0 && user == ::geteuid();
#endif
}

std::string abstractNamePrefix()
{
    return "quillfold-" + std::to_string(::geteuid()) + '-';
}

HandoverAddress handoverAddress(const std::string &socketPath)
{
    if (fitsInSocketAddress(socketPath))
        return { socketPath, false };
#ifdef __linux__
    return { notedName(socketPath), true };
#else
    return { socketPath, false };
#endif
}

std::string encodeHandoverRequest(const HandoverRequest &request)
{
    std::string json = "{\"files\":[";
    for (std::size_t i = 0; i < request.files.size(); ++i) {
        if (i > 0)
            json += ',';
        appendJsonString(json, request.files[i]);
    }
    json += ']';
    appendMember(json, "pane", request.pane);
    appendMember(json, "activationToken", request.activationToken);
    appendMember(json, "startupId", request.startupId);
    if (request.hidden)
        json += ",\"hidden\":true";
    return json + '}';
}

HandoverResult handOver(const HandoverAddress &address, const std::string &message, int timeoutMs)
{
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || !connectTo(socket.get(), address))
        return HandoverResult::NoInstance;
    // The request names the user's files; another user's program learns nothing of them.
    if (!isOwnUserPeer(socket.get()))
        return address.isAbstract ? HandoverResult::NoInstance : HandoverResult::Unreachable;
    if (!sendAll(socket.get(), message + '\n'))
        return HandoverResult::Unanswered;
    return answerLine(socket.get(), timeoutMs) == "ok\n" ? HandoverResult::Taken
                                                         : HandoverResult::Unanswered;
}
