// SPDX-License-Identifier: MIT
#pragma once

#include <QSyntaxHighlighter>

/// Draws every duration of the Doing text as a link. The link is only drawn: it never enters
/// the document, its undo history or the file, and it always matches the current text.
class DurationHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit DurationHighlighter(QObject *parent);

protected:
    void highlightBlock(const QString &text) override;
};
