// SPDX-License-Identifier: MIT
#pragma once

#include "content/linemirror.h"
#include "editors/textrange.h"
#include "findquery.h"

#include <functional>
#include <optional>

/// A match found in a text's lines: where it is, and whether the search went past the end (or,
/// backwards, the start) of the text to find it.
struct LineSearchHit
{
    TextRange range;
    bool wrapped = false;

    friend bool operator==(const LineSearchHit &, const LineSearchHit &) = default;
};

/// Tells a search on another thread to give up; its answer is then thrown away.
using SearchCanceled = std::function<bool()>;

/// The lines of a text, as a pane's line mirror holds them, searched without the text itself:
/// positions count each line and one line feed after it, as the pane's document does.
class LineSearch
{
public:
    LineSearch(LineMirror::Chunks lines, FindQuery query, SearchCanceled canceled);

    /// The next match that starts at or after `from`, else the first of all; backwards, the last
    /// that starts before `from`, else the last of all.
    std::optional<LineSearchHit> find(int from, bool backward) const;

    /// How many matches the text holds.
    qint64 count() const;

    /// Every match, in order.
    QList<TextRange> all() const;

private:
    // Calls `visit` with each line's text and position until it gives false.
    void forEachLine(const std::function<bool(const QString &, int)> &visit) const;
    std::optional<LineSearchHit> findForward(int from) const;
    std::optional<LineSearchHit> findBackward(int from) const;

    LineMirror::Chunks m_lines;
    FindQuery m_query;
    SearchCanceled m_canceled;
};
