// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <limits>

/// What the find bar looks for: a text, with or without its case, as a word of its own or
/// anywhere.
struct FindQuery
{
    QString text;
    bool matchCase = false;
    bool wholeWords = false;

    /// An empty text matches nothing.
    bool isEmpty() const { return text.isEmpty(); }

    friend bool operator==(const FindQuery &, const FindQuery &) = default;
};

/// Where the first match in `text` that starts at or after `from` starts, or -1. A whole word
/// has neither a letter, a digit nor an underscore right before or after it.
qsizetype findInText(QStringView text, const FindQuery &query, qsizetype from = 0);

/// The starts of the matches in `text` that lie within `from` and `to`, in order; matches do
/// not overlap, each search going on after the match before.
QList<qsizetype> matchesInText(QStringView text, const FindQuery &query, qsizetype from = 0,
    qsizetype to = std::numeric_limits<qsizetype>::max());
