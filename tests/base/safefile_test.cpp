// SPDX-License-Identifier: MIT
#include "base/readwholefile.h"
#include "base/safefile.h"
#include "fixtures.h"
#include "printers.h"
#include "scratchfilesystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace {

const QString fileName = QStringLiteral("plan.quillfold");

void plantFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Bytes that differ at every position from their neighbours, so that a lost or doubled
// block shows.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

/// Points the user's cache folder, where a save may copy old bytes aside, at a folder of its
/// own while it lasts.
class CacheHome
{
public:
    /// The files anywhere in it.
    QStringList files() const
    {
        QStringList found;
        QDirIterator files(m_folder.path(), QDir::Files | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        return found;
    }

private:
    QTemporaryDir m_folder;
    EnvironmentOverride m_home { "XDG_CACHE_HOME", native(m_folder.path()) };
};

// Where a save is to fail: a folder holding the old file, and what makes the save fail.
struct Scene
{
    ScratchFileSystem disk { 64 * 1024 };
    std::optional<FileSizeLimit> limit;
};

struct FailingSave
{
    const char *name;
    /// Makes the next save in the scene fail; gives the reason when it cannot be done here.
    QString (*arrange)(Scene &scene);
    /// The error the reason names, or 0 when it may be any.
    int error;

    friend void PrintTo(const FailingSave &s, std::ostream *out) { *out << s.name; }
};

// The old file fills a page of the 64 KiB disk; the new bytes do not fit beside it.
QString fillTheDisk(Scene &scene)
{
    return scene.disk.isMounted()
        ? QString()
        : QStringLiteral("a full disk needs a tmpfs of its own: ") + scene.disk.whyNotMounted();
}

QString limitTheFileSize(Scene &scene)
{
    scene.limit.emplace(4096);
    return scene.limit->isSet() ? QString() : QStringLiteral("the file size limit was refused");
}

// Where the folder cannot be mounted read-only, the file is made read-only too, since a file
// that can be written is written in place when its folder takes no new file.
QString makeTheFolderReadOnly(Scene &scene)
{
    if (!scene.disk.isMounted())
        QFile::setPermissions(scene.disk.filePath(fileName), QFileDevice::ReadOwner);
    if (scene.disk.makeReadOnly())
        return QString();
    return QStringLiteral("this process writes into folders without write permission, and ")
        + scene.disk.whyNotMounted();
}

/// How the save goes about it: a new file renamed over the old one, or the old file written
/// over, as it is when another name leads to it.
enum class Way { Renaming, InPlace };

void PrintTo(Way way, std::ostream *out)
{
    *out << (way == Way::InPlace ? "in place" : "renaming");
}

class SafeFileFailureTest : public ::testing::TestWithParam<std::tuple<FailingSave, Way>>
{};

TEST_P(SafeFileFailureTest, KeepsTheOldFileWholeAndLeavesNoTemporaryFile)
{
    const auto &[failing, way] = GetParam();
    const CacheHome cache;
    Scene scene;
    const QString path = scene.disk.filePath(fileName);
    const QString otherName = QStringLiteral("other name.quillfold");
    const QByteArray old = pattern(1000, 'o');
    plantFile(path, old);
    QStringList names { fileName };
    if (way == Way::InPlace) {
        ASSERT_EQ(::link(native(path), native(scene.disk.filePath(otherName))), 0)
            << systemError().toStdString();
        names.prepend(otherName);
    }
    if (const QString skip = failing.arrange(scene); !skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    const QByteArray bytes = pattern(200000, 'n');
    const Result<> replacing = writeFileSafely(path, bytes);
    const Result<> creating = writeFileSafely(scene.disk.filePath("new.quillfold"), bytes);
    scene.limit.reset();

    for (const Result<> &written : { replacing, creating }) {
        EXPECT_FALSE(written.ok());
        EXPECT_FALSE(written.error().isEmpty());
        if (failing.error != 0) {
            EXPECT_TRUE(written.error().contains(qt_error_string(failing.error)))
                << written.error().toStdString();
        }
    }
    for (const QString &name : names)
        EXPECT_TRUE(readFile(scene.disk.filePath(name)) == old) << name.toStdString();
    EXPECT_EQ(scene.disk.entries(), names);
    EXPECT_EQ(cache.files(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Failures, SafeFileFailureTest,
    ::testing::Combine(::testing::Values(FailingSave { "FullDisk", fillTheDisk, ENOSPC },
                           FailingSave { "FileSizeLimit", limitTheFileSize, EFBIG },
                           FailingSave { "ReadOnlyFolder", makeTheFolderReadOnly, 0 }),
        ::testing::Values(Way::Renaming, Way::InPlace)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Way::InPlace ? "InPlace" : "Renaming");
    });

/// The file `source` shown at the path `target` as well, while this lasts.
class BindMount
{
public:
    BindMount(const QString &source, const QString &target)
        : m_target(native(target))
        , m_mounted(::mount(native(source), m_target, nullptr, MS_BIND, nullptr) == 0)
    {}
    ~BindMount()
    {
        if (m_mounted && ::umount2(m_target, 0) != 0)
            ::umount2(m_target, MNT_DETACH);
    }
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool isMounted() const { return m_mounted; }

private:
    QByteArray m_target;
    bool m_mounted;
};

// A document in a folder on the disk, where user extended attributes work as they do not on
// the tmpfs of an older kernel, and what a case adds to it.
struct Place
{
    QTemporaryDir folder;
    QString path = folder.filePath(fileName);
    /// Other paths that show the same file.
    QStringList alsoShowing;
    std::unique_ptr<ScratchFileSystem> scratch;
    std::unique_ptr<BindMount> mount;
};

// What a save must keep of a file besides its bytes.
struct FileState
{
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
    bool isLink = false;
    std::map<std::string, std::string> extended;

    bool operator==(const FileState &) const = default;
    friend void PrintTo(const FileState &s, std::ostream *out)
    {
        *out << "mode " << std::oct << s.mode << std::dec << ", owner " << s.owner << ", group "
             << s.group << ", " << s.links << " names" << (s.isLink ? ", a link" : "");
        for (const auto &[name, value] : s.extended)
            *out << ", " << name << " (" << value.size() << " bytes)";
    }
};

FileState stateOf(const QString &path)
{
    const QByteArray name = native(path);
    struct stat status = {};
    struct stat link = {};
    EXPECT_EQ(::stat(name, &status), 0) << path.toStdString();
    EXPECT_EQ(::lstat(name, &link), 0) << path.toStdString();
    FileState state { status.st_mode & 07777, status.st_uid, status.st_gid, status.st_nlink,
        S_ISLNK(link.st_mode), {} };
    char names[4096];
    const ssize_t length = ::listxattr(name, names, sizeof names);
    for (ssize_t at = 0; at < length; at += ssize_t(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = ::getxattr(name, names + at, value, sizeof value);
        state.extended[names + at] = std::string(value, size_t(std::max(size, ssize_t(0))));
    }
    return state;
}

ino_t inodeOf(const QString &path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(native(path), &status), 0) << path.toStdString();
    return status.st_ino;
}

QString giveAnotherGroup(Place &place)
{
    if (::chown(native(place.path), uid_t(-1), 5000) != 0 || ::chmod(native(place.path), 0640) != 0)
        return QStringLiteral("the group could not be changed: ") + systemError();
    return QString();
}

QString giveAnotherOwner(Place &place)
{
    if (::chown(native(place.path), 5000, gid_t(-1)) != 0)
        return QStringLiteral("the owner could not be changed: ") + systemError();
    return QString();
}

QString setAttribute(const QString &path, const char *name, const QByteArray &value)
{
    if (::setxattr(native(path), name, value.constData(), size_t(value.size()), 0) != 0)
        return QStringLiteral("this filesystem refuses the extended attribute %1: %2")
            .arg(QString::fromLatin1(name), systemError());
    return QString();
}

QString giveAUserAttribute(Place &place)
{
    return setAttribute(place.path, "user.quillfold.note", "kept");
}

// An access control list in the form the kernel takes: a version, then entries of a tag, the
// permissions and an id, in the order of their tags. The user 5000 may read.
QByteArray readableByAnother()
{
    const auto entry = [](quint16 tag, quint16 permissions, quint32 id) {
        QByteArray bytes;
        for (const quint32 field : { quint32(tag) | quint32(permissions) << 16, id })
            bytes.append(reinterpret_cast<const char *>(&field), sizeof field);
        return bytes;
    };
    constexpr quint32 anyone = 0xffffffff;
    const quint32 version = 2;
    return QByteArray(reinterpret_cast<const char *>(&version), sizeof version)
        + entry(0x01, 6, anyone) + entry(0x02, 4, 5000) + entry(0x04, 4, anyone)
        + entry(0x10, 4, anyone) + entry(0x20, 0, anyone);
}

QString giveAnAccessControlList(Place &place)
{
    return setAttribute(place.path, "system.posix_acl_access", readableByAnother());
}

// A new file in the folder gets an access control list from the folder's default one, which the
// old file does not have.
QString giveTheFolderADefault(Place &place)
{
    return setAttribute(place.folder.path(), "system.posix_acl_default", readableByAnother());
}

QString giveAnotherName(Place &place)
{
    const QString other = place.folder.filePath(QStringLiteral("other name.quillfold"));
    if (::link(native(place.path), native(other)) != 0)
        return QStringLiteral("a hard link was refused: ") + systemError();
    place.alsoShowing << other;
    return QString();
}

QString reachThroughALink(Place &place)
{
    const QString link = place.folder.filePath(QStringLiteral("link.quillfold"));
    if (::symlink(native(fileName), native(link)) != 0)
        return QStringLiteral("a symbolic link was refused: ") + systemError();
    place.alsoShowing << place.path;
    place.path = link;
    return QString();
}

// Root writes into any folder it may not write, so the folder is a read-only tmpfs, and the
// file in it a writable file of the disk mounted over a name there.
QString putInAFolderThatTakesNoFile(Place &place)
{
    place.scratch = std::make_unique<ScratchFileSystem>(64 * 1024);
    if (!place.scratch->isMounted())
        return QStringLiteral("a read-only folder needs a tmpfs of its own: ")
            + place.scratch->whyNotMounted();
    const QString shown = place.scratch->filePath(fileName);
    plantFile(shown, {});
    place.mount = std::make_unique<BindMount>(place.path, shown);
    if (!place.mount->isMounted())
        return QStringLiteral("mounting the file on the tmpfs was refused: ") + systemError();
    if (!place.scratch->makeReadOnly())
        return QStringLiteral("the tmpfs could not be made read-only: ") + systemError();
    place.alsoShowing << place.path;
    place.path = shown;
    return QString();
}

struct KeptAttribute
{
    const char *name;
    /// Gives the document what the save must keep; gives the reason when it cannot be done here.
    QString (*arrange)(Place &place);
    /// Whether the file itself must be written over, as a new file could not be what it was.
    bool inPlace;

    friend void PrintTo(const KeptAttribute &k, std::ostream *out) { *out << k.name; }
};

class SafeFileKeepTest : public ::testing::TestWithParam<KeptAttribute>
{};

TEST_P(SafeFileKeepTest, KeepsWhatTheFileWasAndLeavesNothingBeside)
{
    const CacheHome cache;
    Place place;
    plantFile(place.path, pattern(1000, 'o'));
    if (const QString skip = GetParam().arrange(place); !skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    const QString folder = QFileInfo(place.path).absolutePath();
    const QStringList names = entries(folder);
    const FileState before = stateOf(place.path);
    const ino_t inode = inodeOf(place.path);
    const QByteArray bytes = pattern(5000, 'n');

    ASSERT_TRUE(succeeded(writeFileSafely(place.path, bytes)));

    EXPECT_EQ(stateOf(place.path), before);
    EXPECT_EQ(inodeOf(place.path) == inode, GetParam().inPlace);
    for (const QString &path : QStringList { place.path } + place.alsoShowing)
        EXPECT_TRUE(readFile(path) == bytes) << path.toStdString();
    EXPECT_EQ(entries(folder), names);
    EXPECT_EQ(cache.files(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Attributes, SafeFileKeepTest,
    ::testing::Values(KeptAttribute { "Group", giveAnotherGroup, false },
        KeptAttribute { "Owner", giveAnotherOwner, false },
        KeptAttribute { "UserAttribute", giveAUserAttribute, false },
        KeptAttribute { "AccessControlList", giveAnAccessControlList, false },
        KeptAttribute { "NoneOfTheFoldersDefaults", giveTheFolderADefault, false },
        KeptAttribute { "SymbolicLink", reachThroughALink, false },
        KeptAttribute { "HardLink", giveAnotherName, true },
        KeptAttribute { "FolderTakesNoFile", putInAFolderThatTakesNoFile, true }),
    caseName);

// A file with a hole takes less room than its bytes. On a full disk its old bytes then fit in a
// copy on another disk, but not back in the file once the new bytes took the room they had.
TEST(WriteFileSafely, NamesTheCopyOfTheOldBytesWhenTheyCannotBePutBack)
{
    const CacheHome cache;
    const ScratchFileSystem disk { 64 * 1024 };
    if (!disk.isMounted())
        GTEST_SKIP() << "a full disk needs a tmpfs of its own: "
                     << disk.whyNotMounted().toStdString();
    const QString path = disk.filePath(fileName);
    const QByteArray end = "the end";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.seek(200000));
        ASSERT_EQ(file.write(end), end.size());
    }
    // Another name makes the save write the file itself.
    ASSERT_EQ(::link(native(path), native(disk.filePath("other name.quillfold"))), 0)
        << systemError().toStdString();

    const Result<> written = writeFileSafely(path, pattern(300000, 'n'));
    ASSERT_FALSE(written.ok());
    const QString &reason = written.error();

    const QStringList copies = cache.files();
    ASSERT_EQ(copies.size(), 1) << reason.toStdString();
    EXPECT_TRUE(reason.contains(qt_error_string(ENOSPC))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(copies.first())) << reason.toStdString();
    EXPECT_TRUE(readFile(copies.first()) == QByteArray(200000, '\0') + end);
}

// A save ended by the system between making its temporary file and the rename, as a kill would
// end it: the file size limit's signal, left to its default action, ends the process mid-write.
void dieWhileSaving(const QString &path)
{
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::ignore = writeFileSafely(path, pattern(200000, 'k'));
}

TEST(RemoveLeftoverTemporaryFiles, RemovesWhatAKilledSaveLeftAndNothingElse)
{
    QTemporaryDir folder;
    const QString name = QStringLiteral("day.quillfold");
    const QString path = folder.filePath(name);
    plantFile(path, "old");
    EXPECT_EXIT(dieWhileSaving(path), ::testing::KilledBySignal(SIGXFSZ), "");
    const QStringList left = entries(folder.path());
    ASSERT_EQ(left.size(), 2) << "the document and what the save left";
    EXPECT_TRUE(left.first().startsWith(u'.')) << "a temporary file is hidden";

    // A user's own files, another document's, the copy of old bytes of a write in place, and a
    // link or another user's file under a name of a leftover: none of them is this save's.
    const QStringList userFiles { "day.quillfold.backup", "day.quillfold.Ab3dEf",
        "day.quillfold.Ab3dEf.quillfold-backup", ".other.quillfold.Ab3dEf.quillfold-save",
        ".day.quillfold.Ab3dE.quillfold-save" };
    for (const QString &file : userFiles)
        plantFile(folder.filePath(file), "mine");
    const QString link = QStringLiteral(".day.quillfold.Lnk3dE.quillfold-save");
    ASSERT_EQ(::symlink(native(name), native(folder.filePath(link))), 0)
        << systemError().toStdString();
    QStringList expected = userFiles + QStringList { name, link };
    // Only root can give a file to another user.
    const QString foreign = folder.filePath(QStringLiteral(".day.quillfold.Frgn5K.quillfold-save"));
    plantFile(foreign, "theirs");
    if (::chown(native(foreign), 5000, gid_t(-1)) == 0)
        expected << QFileInfo(foreign).fileName();
    else
        QFile::remove(foreign);

    removeLeftoverTemporaryFiles(path);

    expected.sort();
    EXPECT_EQ(entries(folder.path()), expected);
    EXPECT_TRUE(readFile(path) == "old");
}

// Root may write any file, so the user here is another one, in a child process.
TEST(WriteFileSafely, AFileThatMayNotBeWrittenIsLeftAloneThoughItsFolderAllowsIt)
{
    constexpr uid_t user = 5000;
    QTemporaryDir dir;
    const QString path = dir.filePath("finished.quillfold");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    for (const QString &owned : { dir.path(), path })
        ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), user, user), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        ::_exit(writeFileSafely(path, "new").error().contains("Permission denied") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
}

TEST(WriteFileSafely, WritesExactlyTheBytesOverAnyOldFile)
{
    const QByteArray contents[] = { "", "a\n", pattern(3 * 1024 * 1024 + 17, 'x'), "b" };
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    for (const QByteArray &bytes : contents) {
        ASSERT_TRUE(succeeded(writeFileSafely(path, bytes)));
        EXPECT_TRUE(readFile(path) == bytes) << bytes.size() << " bytes";
        EXPECT_EQ(entries(folder.path()), QStringList { fileName });
    }
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

TEST(WriteFileSafely, ANewFileTakesThePermissionsAskedForAnOldOneKeepsItsOwn)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const struct
    {
        const char *name;
        std::optional<mode_t> existing;
        QFileDevice::Permissions asked;
        mode_t expected;
    } cases[] = {
        { "new, owner only", std::nullopt, ownerOnly, 0600 },
        { "new, usual", std::nullopt, {}, 0666 & ~currentUmask() },
        { "existing, owner only asked", 0751, ownerOnly, 0751 },
        { "existing, usual", 0604, {}, 0604 },
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        if (c.existing) {
            plantFile(path, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.existing), 0);
        }
        ASSERT_TRUE(succeeded(writeFileSafely(path, "new", c.asked))) << c.name;
        EXPECT_EQ(modeOf(path), c.expected) << c.name;
    }
}

/// A device that claims `size` bytes but holds `data`, and after it either ends or fails.
class ClaimingDevice : public QIODevice
{
public:
    ClaimingDevice(qint64 size, const QByteArray &data, bool failsAtEnd)
        : m_size(size)
        , m_data(data)
        , m_failsAtEnd(failsAtEnd)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_data.size() - m_given);
        if (count == 0 && m_failsAtEnd) {
            setErrorString(QStringLiteral("the disk went away"));
            return -1;
        }
        std::memcpy(data, m_data.constData() + m_given, size_t(count));
        m_given += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    QByteArray m_data;
    bool m_failsAtEnd;
    qint64 m_given = 0;
};

TEST(ReadWholeFile, RefusesADeviceThatEndsOrFailsBeforeItsSize)
{
    const QByteArray half = pattern(50, 'h');
    const QByteArray whole = pattern(100, 'w');
    const struct
    {
        const char *name;
        qint64 size;
        QByteArray data;
        bool failsAtEnd;
        QString reason;
    } cases[] = {
        { "whole", 100, whole, false, {} },
        { "short", 100, half, false, "only 50 of 100 bytes could be read" },
        { "failing", 100, half, true, "the disk went away" },
        { "grown", 50, whole, false, {} },
        { "empty", 0, {}, false, {} },
    };
    for (const auto &c : cases) {
        ClaimingDevice device(c.size, c.data, c.failsAtEnd);
        const Result<QByteArray> bytes = readWholeFile(device);
        EXPECT_EQ(bytes.ok(), c.reason.isEmpty()) << c.name;
        EXPECT_EQ(bytes.error(), c.reason) << c.name;
        if (bytes.ok()) {
            EXPECT_EQ(bytes.value(), c.data) << c.name;
        }
    }
}

TEST(ReadWholeFile, ReadsWhatIsLeftAfterTheStart)
{
    QTemporaryDir folder;
    const QByteArray contents = pattern(200000, 'r');
    plantFile(folder.filePath(fileName), contents);
    QFile file(folder.filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(file.read(1234).size(), 1234);
    const Result<QByteArray> bytes = readWholeFile(file);
    ASSERT_TRUE(succeeded(bytes));
    EXPECT_TRUE(bytes.value() == contents.mid(1234)) << bytes.value().size() << " bytes";
}

} // namespace
