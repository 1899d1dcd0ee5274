// SPDX-License-Identifier: MIT
#include "findquery.h"

namespace {

bool isWordCharacter(QChar character)
{
    return character.isLetterOrNumber() || character.isMark() || character == u'_';
}

bool isWholeWord(QStringView text, qsizetype start, qsizetype length)
{
    const qsizetype end = start + length;
    return (start == 0 || !isWordCharacter(text[start - 1]))
        && (end == text.size() || !isWordCharacter(text[end]));
}

} // namespace

qsizetype findInText(QStringView text, const FindQuery &query, qsizetype from)
{
    if (query.isEmpty())
        return -1;
    const Qt::CaseSensitivity sensitivity
        = query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype start = text.indexOf(query.text, from, sensitivity);
    while (start >= 0 && query.wholeWords && !isWholeWord(text, start, query.text.size()))
        start = text.indexOf(query.text, start + 1, sensitivity);
    return start;
}

QList<qsizetype> matchesInText(
    QStringView text, const FindQuery &query, qsizetype from, qsizetype to)
{
    QList<qsizetype> starts;
    qsizetype start = findInText(text, query, from);
    while (start >= 0 && start + query.text.size() <= to) {
        starts.append(start);
        start = findInText(text, query, start + query.text.size());
    }
    return starts;
}
