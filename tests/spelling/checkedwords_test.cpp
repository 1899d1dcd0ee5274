// SPDX-License-Identifier: MIT
#include "spelling/checkedwords.h"

#include <gtest/gtest.h>

namespace {

struct WordsCase
{
    const char *name;
    const char16_t *text;
    // The words checked, each as its text.
    std::vector<std::u16string> words;
};

std::vector<std::u16string> wordsOf(const QString &text, int from = 0, int to = INT_MAX)
{
    std::vector<std::u16string> words;
    for (const TextRange &word : checkedWords(text, from, to))
        words.push_back(text.sliced(word.location, word.length).toStdU16String());
    return words;
}

class CheckedWordsTest : public ::testing::TestWithParam<WordsCase>
{};

TEST_P(CheckedWordsTest, findsTheWordsToCheck)
{
    EXPECT_EQ(wordsOf(QString::fromUtf16(GetParam().text)), GetParam().words);
}

const WordsCase wordsCases[] = {
    { "plainWords", u"Call the printer", { u"Call", u"the", u"printer" } },
    { "punctuationAround", u"(first), \"second\"; third.", { u"first", u"second", u"third" } },
    { "durationsLeftOut", u"Write for 25m then 1h", { u"Write", u"for", u"then" } },
    { "numbersLeftOut", u"Room 101 at 3.30 on the 2nd", { u"Room", u"at", u"on", u"the" } },
    { "capitalsLeftOut", u"Ask NASA about the HTTP API", { u"Ask", u"about", u"the" } },
    { "webAddressLeftOut", u"See https://exampel.org/pagge now", { u"See", u"now" } },
    { "wwwAddressLeftOut", u"at www.exampel.org.", { u"at" } },
    { "mailAddressLeftOut", u"mail <jon.smiht@exampel.org> today", { u"mail", u"today" } },
    { "apostropheInside", u"don't can\u2019t 'quoted'", { u"don't", u"can\u2019t", u"quoted" } },
    { "hyphenCuts", u"well-known self-evident", { u"well", u"known", u"self", u"evident" } },
    { "combiningMarkInWord", u"cafe\u0301 open", { u"cafe\u0301", u"open" } },
    { "uncasedScriptChecked", u"\u05e9\u05dc\u05d5\u05dd", { u"\u05e9\u05dc\u05d5\u05dd" } },
};

INSTANTIATE_TEST_SUITE_P(Words, CheckedWordsTest, ::testing::ValuesIn(wordsCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CheckedWordsRangeTest, givesTheWordsReachingIntoTheRangeWhole)
{
    const QString text = QStringLiteral("alpha beta gamma delta");
    EXPECT_EQ(wordsOf(text, 8, 13), (std::vector<std::u16string> { u"beta", u"gamma" }));
}

TEST(CheckedWordsRangeTest, leavesOutAWordTooLongForAnyDictionary)
{
    const QString text = QString(100'000, u'a') + QStringLiteral(" word");
    EXPECT_TRUE(wordsOf(text, 50'000, 50'010).empty());
    EXPECT_EQ(wordsOf(text, 99'990, 100'005), std::vector<std::u16string> { u"word" });
}

TEST(CheckedWordsRangeTest, findsTheWordAtAPositionOrJustBeforeIt)
{
    const QString text = QStringLiteral("one printr two");
    EXPECT_EQ(checkedWordAt(text, 6), (TextRange { 4, 6 }));
    EXPECT_EQ(checkedWordAt(text, 10), (TextRange { 4, 6 }));
    EXPECT_EQ(checkedWordAt(QStringLiteral("at 25m"), 4), TextRange());
}

} // namespace
