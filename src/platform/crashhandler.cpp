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

void writeAll(int fd, const FixedText &text)
{
    size_t done = 0;
    while (done < text.length()) {
        const ssize_t written = write(fd, text.data() + done, text.length() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += size_t(written);
    }
}

void writeReport(int fd, int signal, time_t time)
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
    writeAll(fd, head);
    // Unwinding may take the loader's lock; should a crash inside the loader hold it, the
    // alarm ends the process rather than let it hang.
    alarm(5);
    void *frames[maxFrames];
    backtrace_symbols_fd(frames, backtrace(frames, maxFrames), fd);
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
    path.append(".crash");
}

void onFatalSignal(int signal)
{
    const int savedErrno = errno;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    FixedText path;
    reportPath(path, now);
    const int fd = open(path.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeReport(fd, signal, now.tv_sec);
        close(fd);
        if (s_debug) {
            FixedText line;
            line.append("crash report written ");
            line.append(path.data(), path.length());
            line.append("\n");
            writeAll(STDERR_FILENO, line);
        }
    }
    errno = savedErrno;
    // SA_RESETHAND has made the action the default one again: the process dies by this signal
    // once the handler returns.
    raise(signal);
}

} // namespace

void installCrashHandler(const QString &directory, bool debug)
{
    s_directory.append(QFile::encodeName(directory).constData());
    const QByteArray header = "release " QUILLFOLD_RELEASE "\nos "
        + QSysInfo::prettyProductName().toUtf8() + "\nbacktrace\n";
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
