// SPDX-License-Identifier: MIT
#include "checkedwords.h"

#include <QRegularExpression>

namespace {

// Longer words are in no dictionary; a word this long is not looked for past the range asked
// for, so a text of one huge word costs no more than a short one.
constexpr int longestWord = 64;

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// The characters from `from` up to `to`, widened to whitespace on either side, by no more than
// one character beyond the longest word: a word cut off there is too long to be checked anyway.
TextRange tokenAround(const QString &text, int from, int to)
{
    const int first = qMax(0, from - longestWord - 1);
    const int last = qMin(int(text.size()), to + longestWord + 1);
    while (from > first && !text[from - 1].isSpace())
        --from;
    while (to < last && !text[to].isSpace())
        ++to;
    return { from, to - from };
}

bool isAddress(QStringView token)
{
    // Every address has one of these; most words have none, and need no closer look.
    if (!token.contains(u':') && !token.contains(u'@') && !token.contains(u'.'))
        return false;
    static const QRegularExpression address(
        QStringLiteral("^\\W*([a-z][a-z0-9+.-]*://|www\\.|mailto:|[^@\\s]+@[^@\\s]+\\.\\w)"),
        QRegularExpression::CaseInsensitiveOption);
    return address.match(token.toString()).hasMatch();
}

bool isChecked(QStringView word)
{
    if (word.size() > longestWord)
        return false;
    bool lowercase = false;
    bool uppercase = false;
    for (const QChar c : word) {
        if (c.isDigit())
            return false;
        lowercase = lowercase || c.isLower();
        uppercase = uppercase || c.isUpper() || c.isTitleCase();
    }
    // Scripts without case have neither.
    return lowercase || !uppercase;
}

// The end of the word that starts at `start`: letters, with an apostrophe between two of them.
int wordEnd(const QString &text, int start, int end)
{
    int i = start;
    while (i < end
        && (isWordCharacter(text[i])
            || (isApostrophe(text[i]) && i + 1 < end && isWordCharacter(text[i + 1]) && i > start)))
        ++i;
    return i;
}

} // namespace

QList<TextRange> checkedWords(const QString &text, int from, int to)
{
    from = qBound(0, from, int(text.size()));
    to = qBound(from, to, int(text.size()));
    QList<TextRange> words;
    const TextRange span = tokenAround(text, from, to);
    const int spanEnd = span.location + span.length;
    int i = span.location;
    while (i < spanEnd && i < to) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        int tokenEnd = i;
        while (tokenEnd < spanEnd && !text[tokenEnd].isSpace())
            ++tokenEnd;
        const bool address = isAddress(QStringView(text).sliced(i, tokenEnd - i));
        while (i < tokenEnd) {
            if (!isWordCharacter(text[i])) {
                ++i;
                continue;
            }
            const int end = wordEnd(text, i, tokenEnd);
            if (!address && end > from && i < to && isChecked(QStringView(text).sliced(i, end - i)))
                words.append({ i, end - i });
            i = end;
        }
    }
    return words;
}

TextRange checkedWordAt(const QString &text, int position)
{
    for (const TextRange &word : checkedWords(text, position - 1, position + 1)) {
        if (word.location <= position && position <= word.location + word.length)
            return word;
    }
    return {};
}
