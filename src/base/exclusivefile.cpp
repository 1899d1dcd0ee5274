// SPDX-License-Identifier: MIT
#include "exclusivefile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qsizetype randomLength = 6;
// The longest name that the common filesystems take, in bytes.
constexpr qsizetype longestName = 255;
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 62^6 names: one taken is a rare accident, a run of them a sign that something else is wrong.
constexpr int attempts = 100;

// A long document name still gets a temporary file beside it, under a shorter prefix.
QByteArray fittedPrefix(const QByteArray &prefix, const QByteArray &suffix)
{
    return prefix.left(longestName - randomLength - suffix.size());
}

QByteArray randomPart()
{
    QByteArray part(randomLength, Qt::Uninitialized);
    for (char &letter : part)
        letter = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return part;
}

} // namespace

ExclusiveFile::~ExclusiveFile()
{
    remove();
}

int ExclusiveFile::create(
    const QByteArray &folder, const QByteArray &prefix, const QByteArray &suffix, mode_t mode)
{
    remove();
    const QByteArray stem = folder + '/' + fittedPrefix(prefix, suffix);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QByteArray path = stem + randomPart() + suffix;
        const int fd
            = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_path = path;
            m_removes = true;
            return 0;
        }
        if (errno != EEXIST && errno != EINTR)
            return errno;
    }
    return EEXIST;
}

bool ExclusiveFile::isNameFor(
    const QByteArray &name, const QByteArray &prefix, const QByteArray &suffix)
{
    const QByteArray start = fittedPrefix(prefix, suffix);
    if (name.size() != start.size() + randomLength + suffix.size() || !name.startsWith(start)
        || !name.endsWith(suffix))
        return false;
    const QByteArray middle = name.mid(start.size(), randomLength);
    return std::all_of(middle.begin(), middle.end(),
        [](char letter) { return letter != '\0' && std::strchr(letters, letter) != nullptr; });
}

int ExclusiveFile::renameTo(const QByteArray &target)
{
    if (::rename(m_path.constData(), target.constData()) != 0)
        return errno;
    m_path = target;
    m_removes = false;
    remove();
    return 0;
}

void ExclusiveFile::keep()
{
    m_removes = false;
}

// The bytes were synced before anything that counts on them, so what close() says of its own
// no longer matters.
void ExclusiveFile::remove()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_removes)
        ::unlink(m_path.constData());
    m_fd = -1;
    m_removes = false;
}
