// SPDX-License-Identifier: MIT
#include "linesearch.h"

LineSearch::LineSearch(LineMirror::Chunks lines, FindQuery query, SearchCanceled canceled)
    : m_lines(std::move(lines))
    , m_query(std::move(query))
    , m_canceled(std::move(canceled))
{}

std::optional<LineSearchHit> LineSearch::find(int from, bool backward) const
{
    return backward ? findBackward(from) : findForward(from);
}

qint64 LineSearch::count() const
{
    qint64 matches = 0;
    forEachLine([&](const QString &text, int) {
        matches += matchesInText(text, m_query).size();
        return true;
    });
    return matches;
}

QList<TextRange> LineSearch::all() const
{
    QList<TextRange> ranges;
    const int length = int(m_query.text.size());
    forEachLine([&](const QString &text, int position) {
        for (const qsizetype start : matchesInText(text, m_query))
            ranges.append({ position + int(start), length });
        return true;
    });
    return ranges;
}

void LineSearch::forEachLine(const std::function<bool(const QString &, int)> &visit) const
{
    int position = 0;
    for (const QList<ListItem> &chunk : m_lines) {
        if (m_canceled())
            return;
        for (const ListItem &line : chunk) {
            if (!visit(line.text, position))
                return;
            position += int(line.text.size()) + 1;
        }
    }
}

// Lines wholly before `from` are only looked at until the first match of all is known, which is
// the answer when none follows `from`; each line after it is searched once.
std::optional<LineSearchHit> LineSearch::findForward(int from) const
{
    const int length = int(m_query.text.size());
    std::optional<LineSearchHit> first;
    std::optional<LineSearchHit> next;
    forEachLine([&](const QString &text, int position) {
        const auto hit = [&](qsizetype start, bool wrapped) {
            return LineSearchHit { { position + int(start), length }, wrapped };
        };
        if (position < from && !first) {
            if (const qsizetype start = findInText(text, m_query); start >= 0)
                first = hit(start, true);
        }
        if (position + int(text.size()) < from)
            return true;
        const qsizetype start = findInText(text, m_query, qMax(0, from - position));
        if (start >= 0)
            next = hit(start, false);
        return start < 0;
    });
    return next ? next : first;
}

std::optional<LineSearchHit> LineSearch::findBackward(int from) const
{
    const int length = int(m_query.text.size());
    std::optional<LineSearchHit> previous;
    std::optional<LineSearchHit> last;
    forEachLine([&](const QString &text, int position) {
        for (const qsizetype start : matchesInText(text, m_query)) {
            const LineSearchHit hit { { position + int(start), length }, false };
            if (hit.range.location < from)
                previous = hit;
            else
                last = LineSearchHit { hit.range, true };
        }
        return true;
    });
    return previous ? previous : last;
}
