// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// The language to check with among those `installed`: the one `wanted` when it is installed,
/// else the one of the user's locale `locale` (such as "en_US"), else one of the locale's
/// language, else the first installed; empty when none is.
QString chooseLanguage(const QStringList &installed, const QString &wanted, const QString &locale);

/// A dictionary's language as the menu names it, such as "English (United States)"; the tag
/// itself for one the locale data does not know.
QString languageDisplayName(const QString &language);
