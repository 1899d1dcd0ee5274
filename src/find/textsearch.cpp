// SPDX-License-Identifier: MIT
#include "textsearch.h"

TextSearch::TextSearch(QObject *parent)
    : QObject(parent)
{}

// A search still running notices that it was dropped before the next chunk of lines.
TextSearch::~TextSearch()
{
    cancel();
    m_threads.waitForDone();
}

void TextSearch::find(LineMirror::Chunks lines, const FindQuery &query, int from, bool backward)
{
    run(
        m_find, std::move(lines), query,
        [from, backward](const LineSearch &search) { return search.find(from, backward); },
        [this](const std::optional<LineSearchHit> &hit) { emit found(hit); });
}

void TextSearch::count(LineMirror::Chunks lines, const FindQuery &query)
{
    run(
        m_count, std::move(lines), query, [](const LineSearch &search) { return search.count(); },
        [this](qint64 matches) { emit counted(matches); });
}

void TextSearch::findAll(LineMirror::Chunks lines, const FindQuery &query)
{
    run(
        m_all, std::move(lines), query, [](const LineSearch &search) { return search.all(); },
        [this](const QList<TextRange> &ranges) { emit allFound(ranges); });
}

void TextSearch::cancel()
{
    for (Kind *kind : { &m_find, &m_count, &m_all }) {
        ++kind->generation;
        kind->pending = false;
    }
}

// The answer comes back to this object's thread, and only while no newer request of its kind
// has replaced the one it answers.
template<typename Work, typename Deliver>
void TextSearch::run(
    Kind &kind, LineMirror::Chunks lines, const FindQuery &query, Work work, Deliver deliver)
{
    const quint64 number = ++kind.generation;
    kind.pending = true;
    m_threads.start([this, &kind, number, lines = std::move(lines), query, work, deliver] {
        const LineSearch search(
            lines, query, [&kind, number] { return kind.generation != number; });
        auto answer = work(search);
        QMetaObject::invokeMethod(
            this,
            [&kind, number, answer = std::move(answer), deliver] {
                if (kind.generation != number)
                    return;
                kind.pending = false;
                deliver(answer);
            },
            Qt::QueuedConnection);
    });
}
