// SPDX-License-Identifier: MIT
#pragma once

#include "listitem.h"

#include <QList>
#include <QObject>

class QTextBlock;
class QTextDocument;

/// The items of a pane document's lines, one per block, kept up to date edit by edit. They are held
/// in implicitly shared chunks, so that a copy of all of them costs next to nothing and an edit
/// after a copy duplicates only the chunk it changes.
class LineMirror : public QObject
{
    Q_OBJECT

public:
    using Chunks = QList<QList<ListItem>>;
    using ItemOf = ListItem (*)(const QTextBlock &);

    /// Mirrors `document`, making each line's item with `itemOf`.
    LineMirror(QTextDocument *document, ItemOf itemOf, QObject *parent = nullptr);

    /// Mirrors another document from now on, reading every block; a null document has no items
    /// and no edits to follow.
    void setDocument(QTextDocument *document);

    /// The items of every block, the last one included.
    Chunks chunks() const;

private:
    void update(int position, int charsRemoved, int charsAdded);
    void noteChange();
    void rebuild() const;
    int blockAt(int position) const;
    QList<ListItem> itemsOf(int firstBlock, int lastBlock) const;
    void replace(qsizetype first, qsizetype count, const QList<ListItem> &items);
    void removeItems(qsizetype chunk, qsizetype offset, qsizetype count);
    void tidy(qsizetype chunk);
    qsizetype itemCount() const;

    QTextDocument *m_document = nullptr;
    ItemOf m_itemOf;
    // Filled anew on demand after edits that the document did not tell of.
    mutable bool m_stale = false;
    // The document has just been given a layout, which tells of its whole text next.
    bool m_layoutArrived = false;
    mutable Chunks m_chunks;
};
