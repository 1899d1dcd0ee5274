// SPDX-License-Identifier: MIT
#include "fileattributes.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace {

// macOS has the same calls with a position and options, which stay zero here.
#ifdef Q_OS_MACOS
ssize_t listNames(const char *path, char *names, size_t size)
{
    return ::listxattr(path, names, size, 0);
}
ssize_t listNames(int fd, char *names, size_t size)
{
    return ::flistxattr(fd, names, size, 0);
}
ssize_t getValue(const char *path, const char *name, char *value, size_t size)
{
    return ::getxattr(path, name, value, size, 0, 0);
}
int setValue(int fd, const QByteArray &name, const QByteArray &value)
{
    return ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0, 0);
}
int removeValue(int fd, const QByteArray &name)
{
    return ::fremovexattr(fd, name.constData(), 0);
}
#else
ssize_t listNames(const char *path, char *names, size_t size)
{
    return ::listxattr(path, names, size);
}
ssize_t listNames(int fd, char *names, size_t size)
{
    return ::flistxattr(fd, names, size);
}
ssize_t getValue(const char *path, const char *name, char *value, size_t size)
{
    return ::getxattr(path, name, value, size);
}
int setValue(int fd, const QByteArray &name, const QByteArray &value)
{
    return ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0);
}
int removeValue(int fd, const QByteArray &name)
{
    return ::fremovexattr(fd, name.constData());
}
#endif

// Asks `get` for the size, then for the bytes; again when they grew in between. Gives the errno
// of a failure, or 0.
template<typename Get>
int readSized(const Get &get, QByteArray &bytes)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size <= 0) {
            bytes.clear();
            return size < 0 ? errno : 0;
        }
        bytes.resize(size);
        const ssize_t got = get(bytes.data(), size_t(size));
        if (got >= 0) {
            bytes.resize(got);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

// The names that `listAll` gives, read as readSized() reads; a filesystem without extended
// attributes has none. Gives the errno of a failure, or 0.
template<typename List>
int readNames(const List &listAll, QList<QByteArray> &names)
{
    QByteArray list;
    if (const int error = readSized(listAll, list); error != 0)
        return error == ENOTSUP ? 0 : error;
    names = list.split('\0');
    names.removeAll(QByteArray());
    return 0;
}

// A failure told by `text` with its place markers filled by `arguments`.
template<typename... Arguments>
Unexpected failure(const QString &text, const Arguments &...arguments)
{
    return Unexpected(text.arg(arguments...));
}

} // namespace

int FileAttributes::read(const QByteArray &path)
{
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0)
        return errno;
    m_mode = status.st_mode & 07777;
    m_owner = status.st_uid;
    m_group = status.st_gid;
    m_links = status.st_nlink;
    m_extended.clear();
    m_extendedRead = readExtended(path);
    return 0;
}

// A filesystem without extended attributes has none to keep.
Result<> FileAttributes::readExtended(const QByteArray &path)
{
    const auto listAll
        = [&](char *names, size_t size) { return listNames(path.constData(), names, size); };
    QList<QByteArray> names;
    if (const int error = readNames(listAll, names); error != 0)
        return failure(QStringLiteral("its extended attributes could not be read: %1"),
            qt_error_string(error));
    for (const QByteArray &name : std::as_const(names)) {
        QByteArray value;
        const auto getOne = [&](char *bytes, size_t size) {
            return getValue(path.constData(), name.constData(), bytes, size);
        };
        if (const int error = readSized(getOne, value); error != 0)
            return failure(QStringLiteral("its extended attribute %1 could not be read: %2"),
                QString::fromUtf8(name), qt_error_string(error));
        m_extended.append({ name, value });
    }
    return {};
}

// The owner first, since a change of owner clears the set-user-ID bits and some extended
// attributes; the permissions last, since an access control list sets the group's bits.
Result<> FileAttributes::applyTo(int fd) const
{
    if (!m_extendedRead.ok())
        return m_extendedRead;
    if (::fchown(fd, m_owner, m_group) != 0)
        return failure(QStringLiteral("its owner and group could not be given to a new file: %1"),
            qt_error_string(errno));
    if (Result<> given = applyExtended(fd); !given.ok())
        return given;
    if (::fchmod(fd, m_mode) != 0)
        return failure(QStringLiteral("its permissions could not be given to a new file: %1"),
            qt_error_string(errno));
    return check(fd);
}

Result<> FileAttributes::applyExtended(int fd) const
{
    for (const auto &[name, value] : m_extended) {
        if (setValue(fd, name, value) != 0)
            return failure(
                QStringLiteral("its extended attribute %1 could not be given to a new file: %2"),
                QString::fromUtf8(name), qt_error_string(errno));
    }
    return removeOthers(fd);
}

// A new file can get attributes of its own on the way, such as an access control list from its
// folder's default one.
Result<> FileAttributes::removeOthers(int fd) const
{
    const auto listAll = [fd](char *names, size_t size) { return listNames(fd, names, size); };
    QList<QByteArray> names;
    if (const int error = readNames(listAll, names); error != 0)
        return failure(QStringLiteral("the new file's extended attributes could not be read: %1"),
            qt_error_string(error));
    for (const QByteArray &name : std::as_const(names)) {
        if (!hasExtended(name) && removeValue(fd, name) != 0)
            return failure(
                QStringLiteral("the new file's extended attribute %1 could not be removed: %2"),
                QString::fromUtf8(name), qt_error_string(errno));
    }
    return {};
}

// The system drops a set-group-ID bit without a word where the user is not in the group.
Result<> FileAttributes::check(int fd) const
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return Unexpected(qt_error_string(errno));
    if ((status.st_mode & 07777) != m_mode || status.st_uid != m_owner || status.st_gid != m_group)
        return Unexpected(
            QStringLiteral("the new file did not take its permissions, owner and group"));
    return {};
}

bool FileAttributes::hasExtended(const QByteArray &name) const
{
    return std::any_of(m_extended.cbegin(), m_extended.cend(),
        [&name](const auto &attribute) { return attribute.first == name; });
}
