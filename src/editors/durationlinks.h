// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

class QTextBlock;

/// A duration written in a Doing line, such as 25m or 1h.
struct DurationLink
{
    int start = 0;
    int length = 0;
    QString text;

    friend bool operator==(const DurationLink &, const DurationLink &) = default;
};

/// Every duration in a text: one or more decimal digits (of any script) followed by a
/// lowercase m or h, with no word boundaries asked for.
QList<DurationLink> findDurationLinks(const QString &text);

/// The durations of a block's text drawn as links: underlined, in the palette's link colour.
QList<QTextLayout::FormatRange> durationLinkFormats(const QTextBlock &block);
