// SPDX-License-Identifier: MIT
#include "diagnostics.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

void writeDiagnostic(const QString &line)
{
    // Checked each time, as cheap as the write itself: a test may send the output elsewhere.
    if (isJournalStream(fileno(stdout)))
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

bool isJournalStream(int fd)
{
#ifdef Q_OS_UNIX
    const char *stream = std::getenv("JOURNAL_STREAM");
    if (!stream)
        return false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    char rest = 0;
    if (std::sscanf(stream, "%llu:%llu%c", &device, &inode, &rest) != 2)
        return false;
    struct stat status;
    return ::fstat(fd, &status) == 0 && status.st_dev == device && status.st_ino == inode;
#else
    Q_UNUSED(fd);
    return false;
#endif
}
