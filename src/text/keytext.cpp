// SPDX-License-Identifier: MIT
#include "keytext.h"

// Off macOS, replaces each adjacent ⌘⇧ pair; a lone glyph stays.
QString platformKeyText(const QString &text)
{
#ifdef Q_OS_MACOS
    return text;
#else
    return QString(text).replace(QStringLiteral("⌘⇧"), QStringLiteral("Ctrl+Shift+"));
#endif
}
