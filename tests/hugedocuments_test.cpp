// SPDX-License-Identifier: MIT
// The huge documents are what the tests and benchmarks that use them take them for.
#include "hugedocuments.h"

#include <gtest/gtest.h>

namespace {

constexpr qsizetype mebibyte = 1024 * 1024;

TEST(HugeDocuments, TallDistractionsHoldTheParagraphsAskedAndReadBackAsMade)
{
    const FileSections sections = tallDistractions(170000);
    const QByteArray file = encodeFile(sections);
    EXPECT_NEAR(double(file.size()), 8.9e6, 0.1e6);
    EXPECT_EQ(sections.distractions.count(u'\n'), 2 * 170000);
    EXPECT_FALSE(sections.doing.isEmpty());
    EXPECT_FALSE(sections.todo.isEmpty());
    const Result<FileSections> read = decodeFile(file);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    // Compared whole, not printed: a difference in megabytes of text would hide the message.
    EXPECT_TRUE(read.value() == sections);
}

TEST(HugeDocuments, ALongDoingLineIsOneFileLineOfTheBytesAskedAndReadsBackAsMade)
{
    const FileSections sections = longDoingLine(mebibyte);
    const QByteArray file = encodeFile(sections);
    const QByteArray doing = file.first(file.indexOf(sectionSeparator().toUtf8()));
    EXPECT_EQ(doing.size(), mebibyte);
    EXPECT_FALSE(doing.contains('\n'));
    EXPECT_TRUE(doing.contains(" 25m,"));
    const Result<FileSections> read = decodeFile(file);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_TRUE(read.value() == sections);
}

TEST(HugeDocuments, ALongDoingWordIsOneFileLineOfOneWordAndReadsBackAsMade)
{
    const FileSections sections = longDoingWord(mebibyte);
    const QByteArray file = encodeFile(sections);
    const QByteArray doing = file.first(file.indexOf(sectionSeparator().toUtf8()));
    EXPECT_EQ(doing.size(), mebibyte);
    EXPECT_EQ(sections.doing.last().text.count(u'a'), sections.doing.last().text.size());
    const Result<FileSections> read = decodeFile(file);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_TRUE(read.value() == sections);
}

} // namespace
