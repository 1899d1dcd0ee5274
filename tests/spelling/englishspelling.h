// SPDX-License-Identifier: MIT
// A spell checker of American English for a test, with a home of the test's own: the personal
// word list, which Enchant keeps in $ENCHANT_CONFIG_DIR, is never the user's.
#pragma once

#include "document/settingskeys.h"
#include "spelling/spellchecker.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

/// Waits for the checker to have loaded its dictionary, or found none.
inline bool waitUntilLoaded(const SpellChecker &checker)
{
    return QTest::qWaitFor([&] { return checker.state() != SpellChecker::State::Loading; }, 30000);
}

struct EnglishSpelling
{
    EnglishSpelling()
    {
        qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(home.filePath(QStringLiteral("enchant"))));
        settings.setValue(spellingLanguageKey, QStringLiteral("en_US"));
    }

    ~EnglishSpelling() { qunsetenv("ENCHANT_CONFIG_DIR"); }

    /// A checker as the program makes one at start, once it has loaded the dictionary.
    std::unique_ptr<SpellChecker> start(
        SpellChecker::InstalledLanguages installed = &EnchantDictionary::installedLanguages)
    {
        auto checker = std::make_unique<SpellChecker>(&settings, installed);
        checker->load();
        EXPECT_TRUE(waitUntilLoaded(*checker));
        return checker;
    }

    QTemporaryDir home;
    QSettings settings { home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat };
};
