// SPDX-License-Identifier: MIT
#include "verbatimtext.h"

#include "textformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Keeps text unchanged through a document by swapping each character in this table for a visible
// one on the way in. insertVerbatim records the original's code in the format of the swapped
// character, and verbatimText reads that mark to swap it back. One UTF-16 unit replaces one unit,
// so the swap shifts no positions in the document.
struct StandIn
{
    char16_t character;
    char16_t shown;
};

constexpr StandIn standIns[] = {
    { u'\r', u'\u240D' }, // SYMBOL FOR CARRIAGE RETURN
    { u'\u2029', u'\u00B6' }, // PILCROW SIGN
    { u'\uFDD0', u'\uFFFD' }, // frame start mark
    { u'\uFDD1', u'\uFFFD' }, // frame end mark
};

char16_t shownFor(char16_t character)
{
    for (const StandIn &standIn : standIns) {
        if (standIn.character == character)
            return standIn.shown;
    }
    return 0;
}

// Looks at the shown characters alone, so a pilcrow the user typed also gives true; verbatimText
// then finds no mark on it and leaves it.
bool mayHoldStandIn(const QString &text)
{
    for (const StandIn &standIn : standIns) {
        if (text.contains(QChar(standIn.shown)))
            return true;
    }
    return false;
}

} // namespace

void insertVerbatim(QTextCursor &cursor, QStringView text, const QTextCharFormat &format)
{
    insertVerbatim(cursor, text.toString(), format);
}

void insertVerbatim(QTextCursor &cursor, const QString &text, const QTextCharFormat &format)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t shown = shownFor(text[i].unicode());
        if (shown == 0)
            continue;
        // For "a\rb" this inserts "a", then U+240D marked with 13, and start moves to 2, past the
        // carriage return.
        cursor.insertText(text.sliced(start, i - start), format);
        QTextCharFormat standInFormat = format;
        standInFormat.setProperty(VerbatimCharacterProperty, int(text[i].unicode()));
        cursor.insertText(QString(QChar(shown)), standInFormat);
        start = i + 1;
    }
    cursor.insertText(start == 0 ? text : text.sliced(start), format);
    cursor.endEditBlock();
}

QTextCharFormat typingFormat(QTextCharFormat format)
{
    format.clearProperty(VerbatimCharacterProperty);
    return format;
}

QString verbatimText(const QTextBlock &block)
{
    QString text = block.text();
    if (!mayHoldStandIn(text))
        return text;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int character = fragment.charFormat().property(VerbatimCharacterProperty).toInt();
        if (character == 0)
            continue;
        // Text inserted right after a stand-in with the stand-in's own format stays itself
        // all the same, unless it is the very stand-in character.
        const qsizetype begin = fragment.position() - block.position();
        for (qsizetype i = begin; i < begin + fragment.length(); ++i) {
            if (text[i] == QChar(shownFor(char16_t(character))))
                text[i] = QChar(character);
        }
    }
    return text;
}

QString verbatimText(const QTextDocument &document)
{
    // The count includes the last block's separator, which is not text: an empty document counts 1
    // and gives the range 0 to 0.
    return verbatimText(document, 0, document.characterCount() - 1);
}

QString verbatimText(const QTextDocument &document, int from, int to)
{
    QString text;
    text.reserve(to - from);
    const QTextBlock last = document.findBlock(to);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int begin = qMax(from - block.position(), 0);
        // length() counts the block's separator, hence the 1 taken off. With blocks "ab" and "cd",
        // the range 1 to 4 takes "b" from the first and "c" from the second, which starts at 3:
        // "b\nc".
        const int end = qMin(to - block.position(), block.length() - 1);
        text += QStringView(verbatimText(block)).sliced(begin, end - begin);
        if (block == last)
            break;
        text += u'\n';
    }
    return text;
}
