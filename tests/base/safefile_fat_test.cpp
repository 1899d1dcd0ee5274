// SPDX-License-Identifier: MIT
// Saves on FAT served through FUSE (fusefat), which this program stands in for: it takes the
// place of two calls of the C library, as a preloaded library would, for as long as a test
// asks. There no owner can be given to a file (fchown gives ENOSYS), so a save is written in
// place, and a truncation that does not shorten a file is refused with EPERM.
#include "base/safefile.h"
#include "fixtures.h"
#include "printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> s_fatRules = false;

template<typename Function>
Function *next(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

/// Follows fusefat's rules while it lasts.
class FatRules
{
public:
    FatRules() { s_fatRules = true; }
    ~FatRules() { s_fatRules = false; }
    FatRules(const FatRules &) = delete;
    FatRules &operator=(const FatRules &) = delete;
};

} // namespace

extern "C" int fchown(int fd, uid_t owner, gid_t group)
{
    if (!s_fatRules)
        return next<int(int, uid_t, gid_t)>("fchown")(fd, owner, group);
    errno = ENOSYS;
    return -1;
}

extern "C" int ftruncate(int fd, off_t length)
{
    struct stat status;
    if (s_fatRules && ::fstat(fd, &status) == 0 && length >= status.st_size) {
        errno = EPERM;
        return -1;
    }
    return next<int(int, off_t)>("ftruncate")(fd, length);
}

namespace {

struct FatSave
{
    const char *name;
    // What the file held before; none: there was no file.
    std::optional<QByteArray> old;
    QByteArray bytes;

    friend void PrintTo(const FatSave &s, std::ostream *out) { *out << s.name; }
};

class SafeFileFatTest : public ::testing::TestWithParam<FatSave>
{};

TEST_P(SafeFileFatTest, SavesWhateverTheOldLength)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.quillfold"));
    if (const std::optional<QByteArray> old = GetParam().old) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(*old), old->size());
    }
    const FatRules rules;
    EXPECT_TRUE(succeeded(writeFileSafely(path, GetParam().bytes)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), GetParam().bytes);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("plan.quillfold") });
}

INSTANTIATE_TEST_SUITE_P(Lengths, SafeFileFatTest,
    ::testing::Values(FatSave { "newFile", std::nullopt, "new\n" },
        FatSave { "longer", "old\n", "much longer\n" }, FatSave { "sameLength", "old\n", "new\n" },
        FatSave { "shorter", "much longer\n", "new\n" }),
    caseName);

} // namespace
