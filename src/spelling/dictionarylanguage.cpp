// SPDX-License-Identifier: MIT
#include "dictionarylanguage.h"

#include <QLocale>

QString chooseLanguage(const QStringList &installed, const QString &wanted, const QString &locale)
{
    if (installed.contains(wanted))
        return wanted;
    if (installed.contains(locale))
        return locale;
    const QString language = locale.section(u'_', 0, 0);
    for (const QString &tag : installed) {
        if (tag.section(u'_', 0, 0) == language)
            return tag;
    }
    return installed.value(0);
}

QString languageDisplayName(const QString &language)
{
    const QLocale locale(language);
    if (locale.language() == QLocale::C
        || !language.startsWith(QLocale::languageToCode(locale.language())))
        return language;
    const QString name = QLocale::languageToString(locale.language());
    if (!language.contains(u'_'))
        return name;
    return QStringLiteral("%1 (%2)").arg(name, QLocale::territoryToString(locale.territory()));
}
