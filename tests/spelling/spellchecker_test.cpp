// SPDX-License-Identifier: MIT
#include "englishspelling.h"
#include "fixtures.h"
#include "logcapture.h"
#include "spelling/dictionarylanguage.h"

#include <QDir>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

// Enchant 2.8 keeps a message of its provider's about a broken dictionary to the end of the
// process (tests/lsan.supp names it); its stack goes through libraries built without frame
// pointers, which only the slow unwinding reads.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace {

struct SpellingCase
{
    const char *name;
    const char *text;
    // The words underlined in it.
    std::vector<std::string> misspelled;
};

class SpellCheckerWordsTest : public ::testing::TestWithParam<SpellingCase>
{
protected:
    static void SetUpTestSuite()
    {
        spelling = new EnglishSpelling;
        checker = spelling->start().release();
        ASSERT_EQ(checker->state(), SpellChecker::State::Ready);
    }

    static void TearDownTestSuite()
    {
        delete checker;
        delete spelling;
    }

    static inline EnglishSpelling *spelling = nullptr;
    static inline SpellChecker *checker = nullptr;
};

TEST_P(SpellCheckerWordsTest, underlinesTheMisspelledWords)
{
    QTextDocument document(QString::fromUtf8(GetParam().text));
    const QTextBlock block = document.firstBlock();
    std::vector<std::string> underlined;
    for (const QTextLayout::FormatRange &range :
        checker->misspelledFormats(block, 0, block.length())) {
        EXPECT_EQ(range.format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
        underlined.push_back(block.text().sliced(range.start, range.length).toStdString());
    }
    EXPECT_EQ(underlined, GetParam().misspelled);
}

const SpellingCase spellingCases[] = {
    { "misspelled", "Plase call the printr", { "Plase", "printr" } },
    { "correct", "Please call the printer about the invoice", {} },
    { "capitals", "Ask QWZX and NASSA first", {} },
    { "durations", "Write the summary for 25m then 1h", {} },
    { "numbers", "Room 101 at 3.30", {} },
    { "webAddresses", "See https://exampel.org/pagge and www.exampel.org", {} },
    { "mailAddresses", "Write to jon.smiht@exampel.org", {} },
    { "apostrophes", "don't can\u2019t the dogs' wouldnt", { "wouldnt" } },
    { "hyphens", "a well-known self-evidnt truth", { "evidnt" } },
};

INSTANTIATE_TEST_SUITE_P(Words, SpellCheckerWordsTest, ::testing::ValuesIn(spellingCases),
    [](const auto &info) { return std::string(info.param.name); });

class SpellCheckerTest : public ::testing::Test
{
protected:
    EnglishSpelling spelling;
};

TEST_F(SpellCheckerTest, suggestsUpToFiveSpellings)
{
    const auto checker = spelling.start();
    const QStringList suggestions = checker->suggestions(QStringLiteral("printr"));
    EXPECT_TRUE(suggestions.contains(QStringLiteral("printer")))
        << suggestions.join(u' ').toStdString();
    EXPECT_LE(suggestions.size(), 5);
}

TEST_F(SpellCheckerTest, keepsAWordAddedToTheDictionaryAcrossARestart)
{
    const QString word = QStringLiteral("Quillfoldish");
    {
        const auto checker = spelling.start();
        ASSERT_TRUE(checker->isMisspelled(word));
        checker->addToDictionary(word);
        EXPECT_FALSE(checker->isMisspelled(word));
    }
    const auto restarted = spelling.start();
    EXPECT_FALSE(restarted->isMisspelled(word));
    EXPECT_TRUE(restarted->isMisspelled(QStringLiteral("Quillfoldese")));
    QFile list(spelling.home.filePath(QStringLiteral("enchant/en_US.dic")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("Quillfoldish"));
}

TEST_F(SpellCheckerTest, ignoresAWordUntilTheProgramEnds)
{
    const QString word = QStringLiteral("blorfle");
    {
        const auto checker = spelling.start();
        QSignalSpy changed(checker.get(), &SpellChecker::changed);
        checker->ignore(word);
        EXPECT_FALSE(checker->isMisspelled(word));
        EXPECT_EQ(changed.count(), 1);
    }
    EXPECT_TRUE(spelling.start()->isMisspelled(word));
}

TEST_F(SpellCheckerTest, remembersWhetherToCheckAndInWhichLanguage)
{
    {
        const auto checker = spelling.start();
        checker->setEnabled(false);
        EXPECT_FALSE(checker->isMisspelled(QStringLiteral("printr")));
    }
    const auto restarted = spelling.start();
    EXPECT_FALSE(restarted->isEnabled());
    EXPECT_EQ(restarted->language(), QStringLiteral("en_US"));
    restarted->setEnabled(true);
    EXPECT_TRUE(restarted->isMisspelled(QStringLiteral("printr")));
}

TEST_F(SpellCheckerTest, checksNothingWithoutADictionary)
{
    LogCapture log;
    const auto checker = spelling.start([] { return QStringList(); });
    EXPECT_EQ(checker->state(), SpellChecker::State::NoDictionary);
    EXPECT_FALSE(checker->isChecking());
    EXPECT_FALSE(checker->isMisspelled(QStringLiteral("printr")));
    EXPECT_TRUE(log.lines().join(u'\n').contains(QStringLiteral("no spelling dictionary")));
}

TEST_F(SpellCheckerTest, fallsBackToNoCheckingWhenTheDictionaryCannotBeOpened)
{
    LogCapture log;
    const auto checker = spelling.start([] { return QStringList { QStringLiteral("xx_BROKEN") }; });
    EXPECT_EQ(checker->state(), SpellChecker::State::Failed);
    EXPECT_FALSE(checker->isMisspelled(QStringLiteral("printr")));
    EXPECT_TRUE(log.lines().join(u'\n').contains(QStringLiteral("xx_BROKEN")));
}

TEST_F(SpellCheckerTest, survivesABrokenDictionary)
{
    const QString folder = spelling.home.filePath(QStringLiteral("enchant/hunspell"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/xx_XX.aff"), QByteArray("SET \xff\xfe\nPFX A Y 1\nSFX\n"));
    writeFile(folder + QStringLiteral("/xx_XX.dic"), QByteArray("99999999999\n\xff/A/B\n"));
    spelling.settings.setValue(spellingLanguageKey, QStringLiteral("xx_XX"));
    const auto checker = spelling.start();
    EXPECT_EQ(checker->language(), QStringLiteral("xx_XX"));
    EXPECT_TRUE(checker->isMisspelled(QStringLiteral("printr")));
    EXPECT_LE(checker->suggestions(QStringLiteral("printr")).size(), 5);
}

struct LanguageCase
{
    const char *name;
    QStringList installed;
    const char *wanted;
    const char *locale;
    const char *chosen;
};

class ChooseLanguageTest : public ::testing::TestWithParam<LanguageCase>
{};

TEST_P(ChooseLanguageTest, choosesTheLanguageToCheckWith)
{
    const LanguageCase &c = GetParam();
    EXPECT_EQ(
        chooseLanguage(c.installed, QString::fromLatin1(c.wanted), QString::fromLatin1(c.locale)),
        QString::fromLatin1(c.chosen));
}

const LanguageCase languageCases[] = {
    { "theChosenOne", { "de_DE", "en_US" }, "de_DE", "en_US", "de_DE" },
    { "theLocalesOne", { "de_DE", "en_US" }, "", "en_US", "en_US" },
    { "theLocalesLanguage", { "de_DE", "en_GB" }, "fr_FR", "en_US", "en_GB" },
    { "theFirstInstalled", { "de_DE", "fr_FR" }, "", "C", "de_DE" },
    { "noneInstalled", {}, "en_US", "en_US", "" },
};

INSTANTIATE_TEST_SUITE_P(Languages, ChooseLanguageTest, ::testing::ValuesIn(languageCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LanguageDisplayNameTest, namesTheLanguageAndItsCountry)
{
    EXPECT_EQ(
        languageDisplayName(QStringLiteral("en_US")), QStringLiteral("English (United States)"));
    EXPECT_EQ(languageDisplayName(QStringLiteral("de")), QStringLiteral("German"));
    EXPECT_EQ(languageDisplayName(QStringLiteral("xx_BROKEN")), QStringLiteral("xx_BROKEN"));
}

} // namespace
