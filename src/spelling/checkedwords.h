// SPDX-License-Identifier: MIT
#pragma once

#include "editors/textrange.h"

#include <QList>
#include <QString>

/// The words of a text whose spelling is checked, those that reach into its characters from
/// `from` up to `to`: runs of letters, joined by an apostrophe between letters and cut at a
/// hyphen. Words with a digit (numbers, durations such as 25m), words in capitals, words too long
/// for any dictionary, and the words of web and mail addresses are left out.
QList<TextRange> checkedWords(const QString &text, int from, int to);

/// The checked word that holds `position`, or ends just before it; an empty range when there is
/// none.
TextRange checkedWordAt(const QString &text, int position);
