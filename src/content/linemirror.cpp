// SPDX-License-Identifier: MIT
#include "linemirror.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// Lines per chunk: an edit after a copy duplicates one chunk of them.
constexpr qsizetype chunkSize = 512;

LineMirror::Chunks chunked(const QList<ListItem> &items)
{
    LineMirror::Chunks chunks;
    for (qsizetype i = 0; i < items.size(); i += chunkSize)
        chunks.append(items.mid(i, chunkSize));
    return chunks;
}

} // namespace

LineMirror::LineMirror(QTextDocument *document, ItemOf itemOf, QObject *parent)
    : QObject(parent)
    , m_itemOf(itemOf)
{
    setDocument(document);
}

void LineMirror::setDocument(QTextDocument *document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (document) {
        connect(document, &QTextDocument::documentLayoutChanged, this,
            [this] { m_layoutArrived = true; });
        connect(document, &QTextDocument::contentsChange, this, &LineMirror::update);
        connect(document, &QTextDocument::contentsChanged, this, &LineMirror::noteChange);
    }
    rebuild();
}

LineMirror::Chunks LineMirror::chunks() const
{
    if (m_stale)
        rebuild();
    return m_chunks;
}

void LineMirror::rebuild() const
{
    m_chunks = m_document ? chunked(itemsOf(0, m_document->blockCount() - 1)) : Chunks();
    m_stale = false;
}

// The range that the document reports may be wider than the change (the whole text at times); the
// block count tells how many lines came or went, so any range that holds the change will do. A
// count that does not add up afterwards means a change that was not told as expected, and the lines
// are read anew. A layout that a view sets on the document tells of the whole text as just
// inserted, though none of it changed; reading every line again would hold up the first showing of
// a large text.
void LineMirror::update(int position, int charsRemoved, int charsAdded)
{
    const bool layoutArrived = std::exchange(m_layoutArrived, false);
    if (m_stale)
        return rebuild();
    const qsizetype blockCount = m_document->blockCount();
    if (layoutArrived && charsRemoved == 0 && charsAdded == m_document->characterCount()
        && itemCount() == blockCount)
        return;
    const int first = blockAt(position);
    const int last = blockAt(position + charsAdded);
    replace(first, last - first + 1 + itemCount() - blockCount, itemsOf(first, last));
    if (itemCount() != blockCount)
        rebuild();
}

// A document tells where it changed only once it has a layout, which its first view makes (and then
// tells of the whole text); making one earlier would lay out every line that the Doing pane's
// highlighter marks. Until then, the lines are read anew when asked for.
void LineMirror::noteChange()
{
    if (!m_document->findChild<QAbstractTextDocumentLayout *>(
            QString(), Qt::FindDirectChildrenOnly))
        m_stale = true;
}

int LineMirror::blockAt(int position) const
{
    return m_document->findBlock(qMin(position, m_document->characterCount() - 1)).blockNumber();
}

QList<ListItem> LineMirror::itemsOf(int firstBlock, int lastBlock) const
{
    QList<ListItem> items;
    items.reserve(lastBlock - firstBlock + 1);
    QTextBlock block = m_document->findBlockByNumber(firstBlock);
    for (int number = firstBlock; number <= lastBlock; ++number, block = block.next())
        items.append(m_itemOf(block));
    return items;
}

// Replaces `count` items from item `first` on with `items`.
void LineMirror::replace(qsizetype first, qsizetype count, const QList<ListItem> &items)
{
    qsizetype chunk = 0;
    while (chunk < m_chunks.size() - 1 && first >= m_chunks.at(chunk).size())
        first -= m_chunks.at(chunk++).size();
    // Typing changes one line in place, the most frequent edit by far.
    if (count == items.size() && first + count <= m_chunks.at(chunk).size()) {
        std::copy(items.begin(), items.end(), m_chunks[chunk].begin() + first);
        return;
    }
    removeItems(chunk, first, count);
    QList<ListItem> &target = m_chunks[chunk];
    target.insert(first, items.size(), ListItem());
    std::copy(items.begin(), items.end(), target.begin() + first);
    tidy(chunk);
}

void LineMirror::removeItems(qsizetype chunk, qsizetype offset, qsizetype count)
{
    while (count > 0 && chunk < m_chunks.size()) {
        const qsizetype removed = qMin(count, m_chunks.at(chunk).size() - offset);
        m_chunks[chunk].remove(offset, removed);
        count -= removed;
        ++chunk;
        offset = 0;
    }
}

// Drops the chunks that an edit from `chunk` on left empty and cuts one that grew too large.
void LineMirror::tidy(qsizetype chunk)
{
    m_chunks.removeIf([](const QList<ListItem> &items) { return items.isEmpty(); });
    chunk = qMin(chunk, m_chunks.size() - 1);
    if (chunk < 0 || m_chunks.at(chunk).size() <= 2 * chunkSize)
        return;
    const Chunks pieces = chunked(m_chunks.takeAt(chunk));
    for (qsizetype i = 0; i < pieces.size(); ++i)
        m_chunks.insert(chunk + i, pieces[i]);
}

qsizetype LineMirror::itemCount() const
{
    qsizetype count = 0;
    for (const QList<ListItem> &items : m_chunks)
        count += items.size();
    return count;
}
