// SPDX-License-Identifier: MIT
#include "textformat.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cmath>

// A level's head indent and the division back must give the level exactly.
static_assert(indentWidth == qreal(qint64(indentWidth)), "indentWidth must be a whole number");
static_assert(qreal(maxLevel) * indentWidth < 0x1p53, "every head indent must be exact");

namespace {

QFont makePaneFont()
{
    const QString family = QStringLiteral("SF Pro Text");
    // QFont accepts an unknown family and substitutes another silently, so the installed families
    // are checked first.
    QFont font = QFontDatabase::families().contains(family)
        ? QFont(family)
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(14.0);
    return font;
}

} // namespace

const QFont &paneFont()
{
    // Built on the first call rather than at program start, because the font database needs a
    // QGuiApplication.
    static const QFont font = makePaneFont();
    return font;
}

QTextBlockFormat paragraphFormat(qreal headIndent)
{
    QTextBlockFormat format;
    format.setLeftMargin(headIndent);
    // With no extra first-line indent, the left margin alone carries the level, which headIndent
    // reads back.
    format.setTextIndent(0.0);
    format.setBottomMargin(paragraphSpacing);
    return format;
}

QTextBlockFormat itemBlockFormat(qint64 level)
{
    return paragraphFormat(qreal(level) * indentWidth);
}

qreal headIndent(const QTextBlock &block)
{
    return block.blockFormat().leftMargin();
}

qint64 levelOfHeadIndent(qreal indent)
{
    const qreal level = std::trunc(indent / indentWidth);
    // Both bounds are tested before the cast, since converting NaN or an out-of-range value to an
    // integer is undefined. An indent of 2.5 widths gives level 2, a negative one 0.
    if (std::isnan(level) || level <= 0.0)
        return 0;
    return level >= qreal(maxLevel) ? maxLevel : qint64(level);
}

QTextCharFormat completionFormat(bool completed)
{
    QTextCharFormat format;
    // Set even when false, so that merging this format clears an earlier strike-out.
    format.setFontStrikeOut(completed);
    return format;
}
