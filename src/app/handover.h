// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The sending side of a start's request, in plain C++ on the system's sockets: the launcher
// runs it before any Qt library is loaded, and the application's own starts use the same.

/// The socket's file name in the user's runtime folder.
inline constexpr const char *socketFileName = "quillfold.socket";

/// How long a sender waits for the running program to take its request, and the running
/// program for a peer to send it.
inline constexpr int handoverTimeoutMs = 5000;

/// Where later starts reach the running program: the socket file at a path that fits in a
/// socket address, else (on Linux) a name in the abstract socket namespace.
struct HandoverAddress
{
    /// The path, or the abstract name; an empty abstract name where none is noted.
    std::string name;
    bool isAbstract = false;
};

/// The address for a socket meant to be at `socketPath`: that path where it fits in a socket
/// address; else the abstract name that the program listening there noted beside it, in
/// `socketPath` + ".name", when it is one of this user's; else an empty one.
HandoverAddress handoverAddress(const std::string &socketPath);

/// The prefix of this user's abstract names, before 32 random hexadecimal digits.
std::string abstractNamePrefix();

/// What a start asks the running program for, as the message carries it.
struct HandoverRequest
{
    /// Absolute paths, UTF-8.
    std::vector<std::string> files;
    /// The pane's name, or empty.
    std::string pane;
    std::string activationToken;
    std::string startupId;
    bool hidden = false;
};

/// The request as a message to the running program: a JSON object on one line, without the
/// line's end.
std::string encodeHandoverRequest(const HandoverRequest &request);

/// What became of a request handed to the running program.
enum class HandoverResult {
    Taken,
    /// No program listens, or only another user's program on an abstract name, which it can
    /// hold only once the user's program that noted it ended.
    NoInstance,
    /// The program took no request within the time, or refused it.
    Unanswered,
    /// Another user's program holds the socket file's address: nothing is sent to it.
    Unreachable,
};

/// Whether the peer of a connected local socket is a process of this user.
bool isOwnUserPeer(int fd);

/// Sends the message and its line's end to the program listening at the address, when that
/// program is of this user, and waits at most `timeoutMs` for its answer.
HandoverResult handOver(const HandoverAddress &address, const std::string &message, int timeoutMs);
