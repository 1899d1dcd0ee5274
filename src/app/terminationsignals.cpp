// SPDX-License-Identifier: MIT
#include "terminationsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Carries these signals from the handler to the event loop through a pipe. onSignal() writes the
// number as one byte, the notifier wakes readSignal(), and that emits received(). The pipe is
// shared by the whole process because a handler gets no object.
constexpr int handledSignals[] = { SIGTERM, SIGINT, SIGHUP };

// [0] is read on the GUI thread, [1] written by the handler.
int s_pipe[2] = { -1, -1 };

void onSignal(int signal)
{
    // The handler can interrupt code that is about to read errno, so write() must not change it.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &number, 1);
    errno = savedErrno;
}

void setAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : handledSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(s_pipe[0] < 0);
    // Without a pipe no handler is installed and m_notifier stays null, so the destructor does
    // nothing.
    if (::pipe(s_pipe) != 0)
        return;
    // The handler must never block on a full pipe, nor a child program inherit it.
    for (int fd : s_pipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    // Installed last, when the pipe is ready to take a byte.
    setAction(onSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The handlers go before the pipe closes, so none writes to a closed or reused descriptor.
    setAction(SIG_DFL);
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void TerminationSignals::readSignal()
{
    unsigned char number = 0;
    // Reads until the non-blocking pipe is empty, as several signals may wait behind one wake-up.
    while (::read(s_pipe[0], &number, 1) == 1)
        emit received(number);
}
