// SPDX-License-Identifier: MIT
#include "crash/gzip.h"
#include "gunzip.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

quint32 littleEndianAt(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// Bytes with no pattern that a compressor finds.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

struct GzipCase
{
    const char *name;
    QByteArray data;
};

class GzipTest : public ::testing::TestWithParam<GzipCase>
{};

// One member: the magic bytes and deflate, the data, and a trailer of its CRC-32 and length.
TEST_P(GzipTest, IsOneMemberHoldingTheData)
{
    const QByteArray &data = GetParam().data;
    const QByteArray member = gzipCompressed(data);
    ASSERT_GE(member.size(), 18);
    EXPECT_EQ(member.left(3), QByteArray("\x1f\x8b\x08", 3));
    EXPECT_EQ(gunzip(member), data);
    const auto crc
        = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    EXPECT_EQ(littleEndianAt(member, member.size() - 8), crc);
    EXPECT_EQ(littleEndianAt(member, member.size() - 4), quint32(data.size()));
}

INSTANTIATE_TEST_SUITE_P(Data, GzipTest,
    ::testing::Values(GzipCase { "Empty", {} }, GzipCase { "OneByte", "a" },
        GzipCase { "EveryByte", everyByte() },
        GzipCase {
            "Text", QByteArray("{\"event_id\": \"f00\", \"level\": \"fatal\"}\n").repeated(2000) },
        GzipCase { "Noise", noise(300000) }),
    caseName);

TEST(Gzip, TextShrinksAndNoiseGrowsByLittle)
{
    const QByteArray text = QByteArray("frame: quillfold main.cpp:42\n").repeated(4000);
    EXPECT_LT(gzipCompressed(text).size(), text.size() / 50);
    const QByteArray random = noise(100000);
    EXPECT_LT(gzipCompressed(random).size(), random.size() + random.size() / 100 + 64);
}

} // namespace
