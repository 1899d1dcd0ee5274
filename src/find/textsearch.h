// SPDX-License-Identifier: MIT
#pragma once

#include "linesearch.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

/// Searches the lines of a pane, taken at one moment, on threads of its own, so that no text is
/// too large to search while the window goes on answering. A search asked for anew replaces the
/// one of its kind still running, whose answer never comes.
class TextSearch : public QObject
{
    Q_OBJECT

public:
    explicit TextSearch(QObject *parent = nullptr);
    ~TextSearch() override;

    /// Looks for the next match from `from` (LineSearch::find); told by found.
    void find(LineMirror::Chunks lines, const FindQuery &query, int from, bool backward);

    /// Counts the matches; told by counted.
    void count(LineMirror::Chunks lines, const FindQuery &query);

    /// Collects every match; told by allFound.
    void findAll(LineMirror::Chunks lines, const FindQuery &query);

    /// Whether a collection of every match is still to answer.
    bool allPending() const { return m_all.pending; }

    /// Drops every search still running: the lines it was given are out of date.
    void cancel();

signals:
    /// The match a find came to, or none when the text holds no match.
    void found(const std::optional<LineSearchHit> &hit);
    void counted(qint64 matches);
    void allFound(const QList<TextRange> &ranges);

private:
    // One kind of search: the number of its latest request, which a running one compares with
    // its own to know when it has been replaced, and whether that request waits for its answer.
    struct Kind
    {
        std::atomic<quint64> generation = 0;
        bool pending = false;
    };

    template<typename Work, typename Deliver>
    void run(
        Kind &kind, LineMirror::Chunks lines, const FindQuery &query, Work work, Deliver deliver);

    QThreadPool m_threads;
    Kind m_find;
    Kind m_count;
    Kind m_all;
};
