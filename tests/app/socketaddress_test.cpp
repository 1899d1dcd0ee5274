// SPDX-License-Identifier: MIT
#include "app/socketaddress.h"
#include "printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/un.h>

namespace {

struct AddressCase
{
    const char *name;
    QString folder;
    bool isAbstract;
};

void PrintTo(const AddressCase &addressCase, std::ostream *os)
{
    *os << "a folder of " << QFile::encodeName(addressCase.folder).size() << " bytes";
}

class SocketAddressTest : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(SocketAddressTest, ASocketFileWhereItsPathFitsElseAnAbstractName)
{
    const QString path = GetParam().folder + "/quillfold.socket";
    const SocketAddress address = socketAddress(path);
    EXPECT_EQ(address.isAbstract, GetParam().isAbstract);
    if (!address.isAbstract) {
        EXPECT_EQ(address.name, path);
        EXPECT_EQ(address.toString(), path);
        return;
    }
    // Until a program notes its name, there is none to look for.
    EXPECT_EQ(address.name, QString());
}

// A name that no other user can work out: fresh each time, and found only where it is noted,
// in a file that only the user can read.
TEST(SocketAddress, AnAbstractNameIsRandomAndFoundWhereItIsNoted)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QString(100, u'r'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/quillfold.socket";
    const SocketAddress address = newAbstractAddress();
    EXPECT_TRUE(address.isAbstract);
    EXPECT_NE(newAbstractAddress().name, address.name);
    // The leading NUL of an abstract address and the name fit in sun_path.
    EXPECT_LT(QFile::encodeName(address.name).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
    EXPECT_EQ(address.toString(), u'@' + address.name);

    ASSERT_TRUE(succeeded(noteAbstractAddress(path, address)));
    EXPECT_EQ(socketAddress(path).name, address.name);
    EXPECT_EQ(QFile::permissions(path + ".name"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser);
    // A note that names no name of this user's is none.
    for (const QByteArray &planted :
        { QByteArray("quillfold-99999-0123456789abcdef0123456789abcdef"), QByteArray("elsewhere"),
            QByteArray() }) {
        ASSERT_TRUE(succeeded(noteAbstractAddress(path, { QString::fromLatin1(planted), true })));
        EXPECT_EQ(socketAddress(path).name, QString()) << planted.toStdString();
    }
}

// Qt makes a socket file at a path of at most 106 bytes: in a folder of 89.
INSTANTIATE_TEST_SUITE_P(SocketAddress, SocketAddressTest,
    ::testing::Values(AddressCase { "Short", "/run/user/1000", false },
        AddressCase { "LongestForASocketFile", '/' + QString(88, u'r'), false },
        AddressCase { "OneLonger", '/' + QString(89, u'r'), true },
        AddressCase { "OfAHundredAndTwentyNine", '/' + QString(128, u'r'), true },
        // 61 characters, 121 bytes: the bytes count.
        AddressCase { "WideCharacters", '/' + QString(60, QChar(0xe9)), true }),
    caseName);

} // namespace
