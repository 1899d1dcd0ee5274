// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

#include <limits>

class QTextBlock;

/// A duration written in a Doing line, such as 25m or 1h.
struct DurationLink
{
    int start = 0;
    int length = 0;
    QString text;

    friend bool operator==(const DurationLink &, const DurationLink &) = default;
};

/// The durations in a text that reach into its characters from `from` up to `to`: one or more
/// decimal digits (of any script) followed by a lowercase m or h, with no word boundaries asked
/// for. The durations are those of the whole text, so one that starts before `from` is whole.
QList<DurationLink> findDurationLinks(
    const QString &text, qsizetype from = 0, qsizetype to = std::numeric_limits<qsizetype>::max());

/// The durations reaching into a block's characters from `from` up to `to`, drawn as links:
/// underlined, in the palette's link colour.
QList<QTextLayout::FormatRange> durationLinkFormats(const QTextBlock &block, int from, int to);
