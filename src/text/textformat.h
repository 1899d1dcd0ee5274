// SPDX-License-Identifier: MIT
#pragma once

#include <QTextFormat>

class QFont;
class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;

/// Points of head indent per Doing level.
inline constexpr qreal indentWidth = 15.0;
/// Points of space below every item and every Distractions paragraph.
inline constexpr qreal paragraphSpacing = 10.0;
/// The deepest level a head indent is read as, and the deepest written; deeper indents are
/// written at this level. A level is four spaces in a file, and no file over 64 MiB is read
/// (maxFileSize in content/filecodec.h; filecodec.cpp checks that the two agree), so every level
/// that was read is written back as it was. Each level up to this one, times indentWidth, is a
/// whole number below 2^53: exact in a qreal, and so is the division back.
inline constexpr qint64 maxLevel = qint64(64) * 1024 * 1024 / 4;

/// The properties this program keeps on character formats of its own.
enum FormatProperty {
    /// On a stand-in: the character it stands for (see verbatimtext.h).
    VerbatimCharacterProperty = QTextFormat::UserProperty + 1,
};

/// The font of every pane: "SF Pro Text" at 14 points where installed, else the desktop's
/// general font at 14 points. Made once, on first use; needs a QGuiApplication.
const QFont &paneFont();

/// The paragraph format of every pane paragraph: the given head indent, no first-line indent
/// of its own, paragraph spacing below.
QTextBlockFormat paragraphFormat(qreal headIndent);

/// The paragraph format of an item at `level`: head indent level x indentWidth.
QTextBlockFormat itemBlockFormat(qint64 level);

/// The head indent of a block, in points.
qreal headIndent(const QTextBlock &block);

/// The level a head indent stands for: indent / indentWidth truncated toward zero, kept within
/// 0 and maxLevel; 0 for an indent that is not a number.
qint64 levelOfHeadIndent(qreal indent);

/// The character format of an item's text: struck out when completed, plain otherwise.
QTextCharFormat completionFormat(bool completed);
