// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

#include <optional>

/// One line of the Doing text as the reflow sees it.
struct ReflowLine
{
    qreal headIndent = 0.0;
    bool empty = false;
};

/// The head indents that repair the levels of the Doing text, one per line, none for a line
/// that stays as it is. Going down, no line may be more than one level deeper than the line
/// above it (an empty line counts as level 0 and stays); the first line at most one level
/// deep; the last line takes the level of the line above it, or 0 when it is empty.
QList<std::optional<qreal>> reflowIndents(const QList<ReflowLine> &lines);
