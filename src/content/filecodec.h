// SPDX-License-Identifier: MIT
#pragma once

#include "listitem.h"

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// The separator between the file's sections: a line of 64 number signs between blank lines.
QString sectionSeparator();

/// The largest file that is read, in bytes.
inline constexpr qsizetype maxFileSize = qsizetype(64) * 1024 * 1024;

/// A document file as plain values: the Doing and Todo items and the Distractions text.
struct FileSections
{
    QList<ListItem> doing;
    QList<ListItem> todo;
    QString distractions;

    friend bool operator==(const FileSections &, const FileSections &) = default;
};

/// A file's sections, or the reason the file is refused: it is larger than maxFileSize, is
/// not valid UTF-8, or lacks one of the two separators. A leading byte-order mark is skipped.
/// Distractions are everything after the second separator, further separators included.
Result<FileSections> decodeFile(QByteArrayView bytes);

/// The file bytes of the sections: Doing lines, separator, Todo lines, separator,
/// Distractions, in UTF-8 without a byte-order mark.
QByteArray encodeFile(const FileSections &sections);

/// Appends the start of the file bytes of any sections with these lists: Doing lines, separator,
/// Todo lines, separator. The Distractions follow, appended with appendUtf8; room for
/// `distractionsLength` UTF-16 code units of them is made at once.
void appendLists(QByteArray &bytes, const QList<ListItem> &doing, const QList<ListItem> &todo,
    qsizetype distractionsLength);

/// Appends `text` in UTF-8 as a file holds it: a lone surrogate becomes U+FFFD.
void appendUtf8(QByteArray &bytes, QStringView text);
