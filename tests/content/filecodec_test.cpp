// SPDX-License-Identifier: MIT
#include "content/filecodec.h"
#include "fixtures.h"
#include "printers.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

TEST(FileCodec, SampleFileReadsAndWritesByteForByte)
{
    const QByteArray bytes = fixture("sample.quillfold");
    const FileSections expected = {
        { { 0, false, "Write the summary" }, { 1, true, "Find the figures" } },
        { { 0, true, "Call the printer" } },
        "Look up the train times\npay the gas bill",
    };
    EXPECT_EQ(sectionsOf(bytes), expected);
    EXPECT_EQ(encodeFile(expected), bytes);
}

TEST(FileCodec, EmptyDocumentIsTwoSeparators)
{
    const QByteArray bytes = encodeFile({});
    EXPECT_EQ(bytes.size(), 136);
    EXPECT_EQ(bytes, (sectionSeparator() + sectionSeparator()).toUtf8());
    EXPECT_EQ(sectionsOf(bytes), FileSections {});
}

struct EncodeCase
{
    const char *name;
    FileSections sections;
    QByteArray bytes;
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase>
{};

TEST_P(EncodeTest, WritesSectionsAsTheFileLinesOfTheirItems)
{
    EXPECT_EQ(encodeFile(GetParam().sections), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Sections, EncodeTest,
    ::testing::Values(
        EncodeCase { "AnEmptyTask", { { { 0, false, "" } }, {}, "" }, documentFile("- ", "", "") },
        EncodeCase { "EmptyTasksBetween",
            { { { 0, false, "" }, { 0, false, "a" }, { 0, false, "" }, { 0, false, "b" } }, {},
                "" },
            documentFile("- \n- a\n- \n- b", "", "") },
        EncodeCase { "TodoWithAnEmptyAndACompletedItem",
            { {}, { { 0, false, "a" }, { 0, false, "" }, { 0, true, "b" } }, "" },
            documentFile("", "a\n\n~~b~~", "") },
        EncodeCase { "DistractionsAsTheyStand", { {}, {}, "\n\n  x\n\n" },
            documentFile("", "", "\n\n  x\n\n") },
        // A lone surrogate is no character: the lists write "?" for it, the Distractions U+FFFD,
        // the last one too.
        EncodeCase { "ALoneSurrogate",
            { { { 0, false, QStringLiteral("a") + QChar(0xD800) },
                  { 0, false, QString(QChar(0xDC00)) } },
                { { 0, false, QString(QChar(0xDC00)) } },
                QChar(0xDC00) + QStringLiteral("x") + QChar(0xD800) },
            documentFile("- a?\n- ?", "?") + "\xEF\xBF\xBDx\xEF\xBF\xBD" }),
    caseName);

TEST(FileCodec, BlankLinesVanishOnReading)
{
    const FileSections sections = sectionsOf(documentFile("- a\n\n\n    - b\n", "\nc\n\n", "\n"));
    EXPECT_EQ(sections.doing, (QList<ListItem> { { 0, false, "a" }, { 1, false, "b" } }));
    EXPECT_EQ(sections.todo, (QList<ListItem> { { 0, false, "c" } }));
    EXPECT_EQ(sections.distractions, "\n");
}

TEST(FileCodec, DistractionsKeepFurtherSeparators)
{
    const QString distractions = "notes" + sectionSeparator() + "more" + sectionSeparator();
    const QByteArray bytes = documentFile("- a", "b", distractions);
    EXPECT_EQ(sectionsOf(bytes).distractions, distractions);
    EXPECT_EQ(encodeFile(sectionsOf(bytes)), bytes);
}

TEST(FileCodec, TodoThatLooksLikeASeparatorStaysInItsSection)
{
    const QString hashes(64, u'#');
    const FileSections sections = { {},
        { { 0, false, "a" }, { 0, false, "" }, { 0, false, hashes }, { 0, false, "" } }, "d" };
    const FileSections read = sectionsOf(encodeFile(sections));
    EXPECT_EQ(read.todo, (QList<ListItem> { { 0, false, "a" }, { 0, false, hashes } }));
    EXPECT_EQ(read.distractions, "d");
    EXPECT_EQ(encodeFile({ {}, { { 0, false, "a" }, { 0, false, "" } }, "" }),
        documentFile("", "a\n", ""));
}

TEST(FileCodec, EveryCharacterSurvivesByteForByte)
{
    const QString awkward = QStringLiteral("\r\u2028\u2029\u00A0\t\v\f") + QChar(0)
        + QStringLiteral("\U0001F469\u200D\U0001F4BB e\u0301 \uFEFF \uFFFC\uFDD0");
    const QByteArray bytes = documentFile(
        "- " + awkward + "\n    - ~~" + awkward + "~~", awkward + "\r", awkward + "\r\n" + awkward);
    EXPECT_EQ(encodeFile(sectionsOf(bytes)), bytes);
}

TEST(FileCodec, SkipsOnlyALeadingByteOrderMark)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    const QString markCharacter(QChar(0xFEFF));
    EXPECT_EQ(
        sectionsOf(mark + documentFile("- a")).doing, (QList<ListItem> { { 0, false, "a" } }));
    EXPECT_EQ(sectionsOf(mark + mark + documentFile("- a")).doing,
        (QList<ListItem> { { 0, false, " a" } }));
    const QByteArray marked = documentFile("", markCharacter, markCharacter + "x");
    EXPECT_EQ(sectionsOf(marked).todo, (QList<ListItem> { { 0, false, markCharacter } }));
    EXPECT_EQ(sectionsOf(marked).distractions, markCharacter + "x");
    EXPECT_EQ(encodeFile(sectionsOf(marked)), marked);
}

// The bytes are made as the test runs: one of them takes 64 MiB.
struct RefusedCase
{
    const char *name;
    QByteArray (*bytes)();
    const char *error;
};

class RefusedTest : public ::testing::TestWithParam<RefusedCase>
{};

TEST_P(RefusedTest, RefusesWhatItCannotReadWithTheReason)
{
    const Result<FileSections> sections = decodeFile(GetParam().bytes());
    EXPECT_FALSE(sections.ok());
    EXPECT_EQ(sections.error(), GetParam().error);
}

QByteArray valid()
{
    return documentFile("- a", "b", "c");
}

const char *const notUtf8At0 = "not valid UTF-8 at byte 0";
const char *const notUtf8At141 = "not valid UTF-8 at byte 141";
const char *const noSeparator = "not a Quillfold document: missing section separator";

INSTANTIATE_TEST_SUITE_P(Files, RefusedTest,
    ::testing::Values(RefusedCase { "InvalidByte", [] { return "abc\xFF" + valid(); },
                          "not valid UTF-8 at byte 3" },
        RefusedCase { "OverlongNul", [] { return valid() + "\xC0\x80"; }, notUtf8At141 },
        RefusedCase { "Surrogate", [] { return "\xED\xA0\x80" + valid(); }, notUtf8At0 },
        RefusedCase { "PastUnicode", [] { return "\xF4\x90\x80\x80" + valid(); }, notUtf8At0 },
        RefusedCase { "TruncatedAtTheEnd", [] { return valid() + "\xE2\x82"; }, notUtf8At141 },
        RefusedCase {
            "LoneContinuation", [] { return "x\x80" + valid(); }, "not valid UTF-8 at byte 1" },
        RefusedCase { "Empty", [] { return QByteArray(""); }, noSeparator },
        RefusedCase {
            "OneSeparator", [] { return "- a" + sectionSeparator().toUtf8() + "b"; }, noSeparator },
        RefusedCase { "TooLarge", [] { return QByteArray(maxFileSize + 1, 'a'); },
            "the file is larger than 64 MiB" }),
    caseName);

// Joins 0 to 7 pieces, some of which can add up to markup. Each emoji is a whole string, so no
// lone surrogate arises; one would be written as U+FFFD and Distractions would not come back
// equal.
QString randomText(QRandomGenerator &random)
{
    static const QStringList pieces
        = { "a", "Z", " ", "~", "~~", "#", "-", "\t", "\r", "\u00A0", "\u2028", "\u2029", "e\u0301",
              "\u0301", "\U0001F600", "\U0001F44D\U0001F3FD", "25m", "\n" };
    QString text;
    const int length = random.bounded(8);
    for (int i = 0; i < length; ++i)
        text += pieces[random.bounded(pieces.size())];
    return text;
}

QList<ListItem> randomItems(QRandomGenerator &random, int maxLevel)
{
    QList<ListItem> items;
    const int count = random.bounded(6);
    for (int i = 0; i < count; ++i) {
        QString text = randomText(random).remove(u'\n');
        items.append({ random.bounded(maxLevel + 1), random.bounded(2) == 1, text });
    }
    return items;
}

TEST(FileCodec, WriteReadWriteGivesTheSameBytes)
{
    QRandomGenerator random(20261215);
    for (int round = 0; round < 2000; ++round) {
        FileSections sections
            = { randomItems(random, 4), randomItems(random, 0), randomText(random) };
        if (random.bounded(4) == 0)
            sections.distractions += sectionSeparator() + randomText(random);
        // Empty Todo items vanish on the first reading; from then on nothing changes.
        const FileSections read = sectionsOf(encodeFile(sections));
        const QByteArray written = encodeFile(read);
        ASSERT_EQ(sectionsOf(written), read) << written.toStdString();
        ASSERT_EQ(encodeFile(sectionsOf(written)), written);
        ASSERT_EQ(read.doing.size(), sections.doing.size());
        ASSERT_EQ(read.distractions, sections.distractions);
    }
}

} // namespace
