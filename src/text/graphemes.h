// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

/// The position, in UTF-16 units, just after the first `count` user-perceived characters
/// (extended grapheme clusters) of `text`; the text's length when it has fewer.
qsizetype graphemeEnd(QStringView text, qsizetype count);

/// The position, in UTF-16 units, where the last user-perceived character of `text` starts;
/// 0 for an empty text.
qsizetype lastGraphemeStart(QStringView text);
