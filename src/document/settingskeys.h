// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1StringView>

/// The recently used documents, most recent first, as a list of absolute paths.
inline constexpr QLatin1StringView recentDocumentsKey("recentDocuments");

/// The address the Help command opens, in place of the help page that comes with the program.
inline constexpr QLatin1StringView helpArticleAddressKey("helpArticleAddress");

/// True once the user was asked whether to add the hot keys to the desktop's own settings.
inline constexpr QLatin1StringView desktopShortcutsOfferedKey("desktopShortcutsOffered");

/// False once the user turned off the sending of crash reports and launch traces.
inline constexpr QLatin1StringView sendCrashReportsKey("sendCrashReports");

/// False once the user turned off the checking of spelling while typing.
inline constexpr QLatin1StringView checkSpellingKey("checkSpelling");

/// The language of the spelling dictionary the user chose, such as "en_US".
inline constexpr QLatin1StringView spellingLanguageKey("spellingLanguage");
