// SPDX-License-Identifier: MIT
#include "crashhandler.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

// The signal handler may only call async-signal-safe functions: no allocation, no Qt, no stdio.
// Everything it needs is prepared at installation in fixed static buffers.
namespace {

// Text built in a fixed buffer; what does not fit is cut off.
class FixedText
{
public:
    void append(const char *text, size_t length)
    {
        for (size_t i = 0; i < length && m_length + 1 < sizeof m_data; ++i)
            m_data[m_length++] = text[i];
        m_data[m_length] = '\0';
    }
    void append(const char *text) { append(text, __builtin_strlen(text)); }
    void appendNumber(unsigned long long value, int width = 1)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 || count < width);
        while (count > 0)
            append(&digits[--count], 1);
    }
    const char *data() const { return m_data; }
    size_t length() const { return m_length; }

private:
    char m_data[4096] = {};
    size_t m_length = 0;
};

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int maxFrames = 64;

FixedText s_directory;
FixedText s_header;
bool s_debug = false;
alignas(16) char s_alternateStack[64 * 1024];

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "unknown";
}

// False when a write fails, with errno telling why.
bool writeAll(int fd, const char *data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t written = write(fd, data + done, length - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        done += size_t(written);
    }
    return true;
}

bool writeAll(int fd, const FixedText &text)
{
    return writeAll(fd, text.data(), text.length());
}

// Moves what waits in the pipe into the report; the pipe's write end stays open, so an empty
// pipe answers EAGAIN.
bool drainPipe(int pipeFd, int fd)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        if (!writeAll(fd, buffer, size_t(got)))
            return false;
    }
}

bool openPipe(int (&fds)[2])
{
    if (pipe(fds) != 0)
        return false;
    for (int fd : fds) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    return true;
}

// backtrace_symbols_fd says nothing of its writes, so that a full disk would cut the report
// without a word. The frames go one by one through a pipe, and from it into the report with
// writes that are checked. Should no pipe be had, the frames go straight in, unchecked.
bool writeBacktrace(int fd)
{
    void *frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    int pipeFds[2];
    if (!openPipe(pipeFds)) {
        backtrace_symbols_fd(frames, count, fd);
        return true;
    }
    bool written = true;
    for (int i = 0; i < count && written; ++i) {
        backtrace_symbols_fd(frames + i, 1, pipeFds[1]);
        written = drainPipe(pipeFds[0], fd);
    }
    const int savedErrno = errno;
    close(pipeFds[0]);
    close(pipeFds[1]);
    errno = savedErrno;
    return written;
}

// False when any part of the report could not be written or synced, with errno telling why.
bool writeReport(int fd, int signal, time_t time)
{
    FixedText head;
    head.append("signal ");
    head.appendNumber(unsigned(signal));
    head.append(" ");
    head.append(signalName(signal));
    head.append("\ntime ");
    head.appendNumber(static_cast<unsigned long long>(time));
    head.append("\n");
    head.append(s_header.data(), s_header.length());
    if (!writeAll(fd, head))
        return false;
    // Unwinding may take the loader's lock; should a crash inside the loader hold it, the
    // alarm ends the process rather than let it hang.
    alarm(5);
    // The sync makes the report whole on storage before it takes its name, so that even a
    // power cut leaves either a whole report or none; a process that dies leaves the page
    // cache as it was, so the folder is not synced. A filesystem that cannot sync at all
    // (EINVAL) costs no report.
    return writeBacktrace(fd) && (fsync(fd) == 0 || errno == EINVAL);
}

// The name starts with the time, zero-padded, so that names sort oldest first.
void reportPath(FixedText &path, const timespec &now)
{
    path.append(s_directory.data(), s_directory.length());
    path.append("/");
    path.appendNumber(static_cast<unsigned long long>(now.tv_sec), 12);
    path.append("-");
    path.appendNumber(static_cast<unsigned long long>(now.tv_nsec), 9);
    path.append("-");
    path.appendNumber(static_cast<unsigned long long>(getpid()));
    path.append(crashReportSuffix);
}

void say(const char *what, const FixedText &path, int error)
{
    if (!s_debug)
        return;
    FixedText line;
    line.append(what);
    line.append(path.data(), path.length());
    if (error != 0) {
        line.append(" (error ");
        line.appendNumber(unsigned(error));
        line.append(")");
    }
    line.append("\n");
    writeAll(STDERR_FILENO, line);
}

// The report is written under a name the reporter does not take, and renamed to its own only
// once every byte of it is written, so that a full disk leaves no cut report behind.
void saveReport(int signal, const timespec &now)
{
    FixedText path;
    reportPath(path, now);
    FixedText partPath;
    partPath.append(path.data(), path.length());
    partPath.append(crashReportPartSuffix);
    const int fd = open(partPath.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        say("crash report not written ", path, errno);
        return;
    }
    bool saved = writeReport(fd, signal, now.tv_sec);
    int error = saved ? 0 : errno;
    if (close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (saved && rename(partPath.data(), path.data()) != 0) {
        saved = false;
        error = errno;
    }
    if (saved) {
        say("crash report written ", path, 0);
    } else {
        unlink(partPath.data());
        say("crash report not written ", path, error);
    }
}

// A report past the file size limit would otherwise end the process by SIGXFSZ, in place of
// the signal that is being reported.
void ignoreFileSizeSignal()
{
    struct sigaction ignore
    { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

void onFatalSignal(int signal)
{
    const int savedErrno = errno;
    ignoreFileSizeSignal();
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    saveReport(signal, now);
    errno = savedErrno;
    // SA_RESETHAND has made the action the default one again: the process dies by this signal
    // once the handler returns.
    raise(signal);
}

} // namespace

void installCrashHandler(const QString &directory, bool debug)
{
    s_directory.append(QFile::encodeName(directory).constData());
    const QByteArray header = QByteArray("release ") + crashRelease + "\nos "
        + QSysInfo::prettyProductName().toUtf8() + "\nkernel " + QSysInfo::kernelVersion().toUtf8()
        + "\narch " + QSysInfo::currentCpuArchitecture().toUtf8() + "\nbacktrace\n";
    s_header.append(header.constData());
    s_debug = debug;
    // The first call loads the unwinder, which would allocate inside the handler otherwise.
    void *frames[1];
    backtrace(frames, 1);

    stack_t stack {};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = sizeof s_alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action
    { };
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
}
