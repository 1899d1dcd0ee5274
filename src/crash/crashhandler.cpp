// SPDX-License-Identifier: MIT
#include "crashhandler.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <ucontext.h>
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
    void appendHex(unsigned long long value)
    {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % 16];
            value /= 16;
        } while (value != 0);
        append("0x");
        while (count > 0)
            append(&digits[--count], 1);
    }
    void appendHexBytes(const unsigned char *bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const char pair[2]
                = { "0123456789abcdef"[bytes[i] >> 4], "0123456789abcdef"[bytes[i] & 15] };
            append(pair, 2);
        }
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
FixedText s_executableName;
bool s_debug = false;
alignas(16) char s_alternateStack[64 * 1024];

// What the handler knows of the crash: the signal, the instruction that faulted (null where the
// processor is not known), and the signal trampoline that the handler returns into.
struct CrashSite
{
    int signal;
    void *pc;
    void *trampoline;
};

void *faultingPc(const void *context)
{
    const auto *machine = &static_cast<const ucontext_t *>(context)->uc_mcontext;
#if defined(__x86_64__)
    return reinterpret_cast<void *>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void *>(machine->pc);
#else
    (void)machine;
    return nullptr;
#endif
}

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

// backtrace() starts in this handler and the signal trampoline, which say nothing of the crash:
// the stack starts at the faulting instruction or, when that is not among the frames, right
// after the trampoline. Failing both, the faulting instruction goes before every frame.
int crashStack(void *(&frames)[maxFrames], const CrashSite &site)
{
    void *found[maxFrames];
    const int count = backtrace(found, maxFrames);
    int start = -1;
    for (int i = 0; i < count && start < 0; ++i) {
        if (site.pc != nullptr && found[i] == site.pc)
            start = i;
    }
    for (int i = 0; i + 1 < count && start < 0; ++i) {
        if (found[i] == site.trampoline)
            start = i + 1;
    }
    int taken = 0;
    if (start < 0 && site.pc != nullptr)
        frames[taken++] = site.pc;
    for (int i = start < 0 ? 0 : start; i < count && taken < maxFrames; ++i)
        frames[taken++] = found[i];
    return taken;
}

// backtrace_symbols_fd says nothing of its writes, so that a full disk would cut the report
// without a word. The frames go one by one through a pipe, and from it into the report with
// writes that are checked. Should no pipe be had, the frames go straight in, unchecked.
bool writeBacktrace(int fd, const CrashSite &site)
{
    void *frames[maxFrames];
    const int count = crashStack(frames, site);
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

// The GNU build id among the notes of a loaded PT_NOTE segment, or null.
const unsigned char *buildIdIn(const char *notes, size_t size, size_t alignment, size_t &idSize)
{
    const auto aligned
        = [alignment](size_t n) { return (n + alignment - 1) / alignment * alignment; };
    size_t offset = 0;
    while (offset + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) note;
        __builtin_memcpy(&note, notes + offset, sizeof note);
        const size_t nameAt = offset + sizeof note;
        const size_t descriptionAt = nameAt + aligned(note.n_namesz);
        offset = descriptionAt + aligned(note.n_descsz);
        if (descriptionAt + note.n_descsz > size)
            return nullptr;
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4
            && __builtin_memcmp(notes + nameAt, "GNU", 4) == 0) {
            idSize = note.n_descsz;
            return reinterpret_cast<const unsigned char *>(notes + descriptionAt);
        }
    }
    return nullptr;
}

// Where a module lies in memory and its build id, from its program headers.
struct ModuleSpan
{
    ElfW(Addr) low = ~ElfW(Addr)(0);
    ElfW(Addr) high = 0;
    const unsigned char *buildId = nullptr;
    size_t buildIdSize = 0;
};

ModuleSpan moduleSpan(const dl_phdr_info &info)
{
    ModuleSpan span;
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info.dlpi_phdr[i];
        if (segment.p_type == PT_LOAD) {
            span.low = segment.p_vaddr < span.low ? segment.p_vaddr : span.low;
            const ElfW(Addr) end = segment.p_vaddr + segment.p_memsz;
            span.high = end > span.high ? end : span.high;
        } else if (segment.p_type == PT_NOTE && span.buildId == nullptr) {
            span.buildId
                = buildIdIn(reinterpret_cast<const char *>(info.dlpi_addr + segment.p_vaddr),
                    segment.p_memsz, segment.p_align == 8 ? 8 : 4, span.buildIdSize);
        }
    }
    return span;
}

// The module's file name without its folders. The loader lists the executable first, with an
// empty name; the kernel's vdso may come unnamed too, and is of use only with a build id.
const char *moduleName(const char *path, bool first, bool hasBuildId)
{
    if (first && path[0] == '\0')
        return s_executableName.data();
    if (path[0] == '\0')
        return hasBuildId ? "linux-vdso.so.1" : nullptr;
    const char *name = path;
    for (const char *c = path; *c != '\0'; ++c) {
        if (*c == '/')
            name = c + 1;
    }
    return name;
}

struct ModuleWriter
{
    int fd;
    bool first = true;
    bool written = true;
};

// One line per module: "module ADDRESS SIZE BUILDID NAME", the build id "-" when there is none.
int writeModule(dl_phdr_info *info, size_t, void *data)
{
    auto *writer = static_cast<ModuleWriter *>(data);
    const bool first = writer->first;
    writer->first = false;
    const ModuleSpan span = moduleSpan(*info);
    const char *name = moduleName(info->dlpi_name, first, span.buildId != nullptr);
    if (span.high == 0 || name == nullptr)
        return 0;
    FixedText line;
    line.append("module ");
    line.appendHex(info->dlpi_addr + span.low);
    line.append(" ");
    line.appendNumber(span.high - span.low);
    line.append(" ");
    if (span.buildId != nullptr)
        line.appendHexBytes(span.buildId, span.buildIdSize);
    else
        line.append("-");
    line.append(" ");
    line.append(name);
    line.append("\n");
    writer->written = writeAll(writer->fd, line);
    return writer->written ? 0 : 1;
}

// The modules let a server find the symbols for each frame's address. dl_iterate_phdr takes the
// loader's lock as backtrace() does, under the same alarm.
bool writeModules(int fd)
{
    if (!writeAll(fd, "modules\n", 8))
        return false;
    ModuleWriter writer { fd };
    dl_iterate_phdr(writeModule, &writer);
    return writer.written;
}

// False when any part of the report could not be written or synced, with errno telling why.
bool writeReport(int fd, const CrashSite &site, time_t time)
{
    FixedText head;
    head.append("signal ");
    head.appendNumber(unsigned(site.signal));
    head.append(" ");
    head.append(signalName(site.signal));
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
    return writeBacktrace(fd, site) && writeModules(fd) && (fsync(fd) == 0 || errno == EINVAL);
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
void saveReport(const CrashSite &site, const timespec &now)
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
    bool saved = writeReport(fd, site, now.tv_sec);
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
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

void onFatalSignal(int signal, siginfo_t *, void *context)
{
    const int savedErrno = errno;
    ignoreFileSizeSignal();
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The handler returns into the signal trampoline.
    saveReport({ signal, faultingPc(context), __builtin_return_address(0) }, now);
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
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    s_executableName.append(QFile::encodeName(QFileInfo(executable).fileName()).constData());
    s_debug = debug;
    // The first call loads the unwinder, which would allocate inside the handler otherwise.
    void *frames[1];
    backtrace(frames, 1);

    stack_t stack {};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = sizeof s_alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
}
