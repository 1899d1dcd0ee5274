// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QTextLayout>

class QBrush;
class QTextBlock;
struct FindQuery;

/// The matches of `query` that reach into a block's characters from `from` up to `to`, each
/// with `brush` as its background. Only those characters and a match's length around them are
/// read, however long the block.
QList<QTextLayout::FormatRange> matchHighlights(
    const QTextBlock &block, int from, int to, const FindQuery &query, const QBrush &brush);
