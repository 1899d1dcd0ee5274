// SPDX-License-Identifier: MIT
#include "filecodec.h"

#include "stringextensions.h"
#include "text/textformat.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>

// A Doing level is four spaces, so a file that is read holds no deeper level than this; the
// text layer cuts deeper ones when writing, which must never touch a level that was read.
static_assert(maxLevel == maxFileSize / 4, "maxLevel must follow the largest file read");

namespace {

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (no
// overlong forms, surrogates or code points past U+10FFFF), or -1 when all of them do.
qsizetype firstInvalidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        if (data[i + 1] < low || data[i + 1] > high)
            return i;
        for (qsizetype k = 2; k < length; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return -1;
}

QList<ListItem> parseSection(QStringView section, ListItem (*parseLine)(QStringView))
{
    QList<ListItem> items;
    for (QStringView line : section.tokenize(u'\n', Qt::SkipEmptyParts))
        items.append(parseLine(line));
    return items;
}

QString formatSection(const QList<ListItem> &items, QString (*formatLine)(const ListItem &),
    bool skipEmptyLines = false)
{
    QStringList lines;
    lines.reserve(items.size());
    for (const ListItem &item : items) {
        QString line = formatLine(item);
        if (!skipEmptyLines || !line.isEmpty())
            lines.append(std::move(line));
    }
    return lines.join(u'\n');
}

// Empty Todo lines vanish on reading anyway; they are left out where, next to a line of
// number signs, they would form a separator and cut the file at the wrong place.
QString todoSection(const QList<ListItem> &items)
{
    const QString section = formatSection(items, formatTodoLine);
    if ((section + sectionSeparator()).indexOf(sectionSeparator()) == section.size())
        return section;
    return formatSection(items, formatTodoLine, true);
}

// The Doing section, encoded line by line straight into `file`: the largest section is never
// held whole as text, nor copied once encoded. Each line is encoded as its joined text would be.
void appendDoingSection(QByteArray &file, const QList<ListItem> &items)
{
    bool first = true;
    for (const ListItem &item : items) {
        if (!first)
            file.append('\n');
        file.append(formatDoingLine(item).toUtf8());
        first = false;
    }
}

// The bytes of the Doing section when its text is ASCII, as it mostly is: room enough for the
// usual section to be written without the buffer growing.
qsizetype asciiDoingSize(const QList<ListItem> &items)
{
    qsizetype size = 0;
    for (const ListItem &item : items)
        size += qBound(qint64(0), item.level, maxLevel) * 4 + item.text.size() + 8;
    return size;
}

// Decodes UTF-8 as it stands (a byte-order mark is a character here); clears `valid` when the
// bytes are not well-formed.
QString decodeUtf8(QByteArrayView bytes, bool &valid)
{
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    valid = valid && !decoder.hasError();
    return text;
}

} // namespace

QString sectionSeparator()
{
    return QStringLiteral("\n\n") + QString(64, u'#') + QStringLiteral("\n\n");
}

Result<FileSections> decodeFile(QByteArrayView bytes)
{
    if (bytes.size() > maxFileSize)
        return Unexpected(QStringLiteral("the file is larger than 64 MiB"));
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const qsizetype start = bytes.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;

    // The separator is ASCII, so it cuts the UTF-8 bytes exactly where it cuts the text:
    // the lists before it and the long Distractions after it are each decoded once.
    const QByteArray separator = sectionSeparator().toUtf8();
    const qsizetype first = bytes.indexOf(separator, start);
    const qsizetype second = first < 0 ? -1 : bytes.indexOf(separator, first + separator.size());
    const qsizetype listsEnd = second < 0 ? bytes.size() : second;
    const qsizetype distractionsStart = second < 0 ? bytes.size() : second + separator.size();
    bool valid = true;
    const QString lists = decodeUtf8(bytes.sliced(start, listsEnd - start), valid);
    QString distractions = decodeUtf8(bytes.sliced(distractionsStart), valid);
    if (!valid)
        return Unexpected(
            QStringLiteral("not valid UTF-8 at byte %1").arg(firstInvalidUtf8(bytes)));
    if (second < 0)
        return Unexpected(QStringLiteral("not a Quillfold document: missing section separator"));

    const qsizetype todoEnd = lists.size();
    const qsizetype doingEnd = lists.indexOf(sectionSeparator());
    const qsizetype todoStart = doingEnd + separator.size();
    FileSections sections;
    sections.doing = parseSection(QStringView(lists).first(doingEnd), parseDoingLine);
    sections.todo
        = parseSection(QStringView(lists).sliced(todoStart, todoEnd - todoStart), parseTodoLine);
    sections.distractions = std::move(distractions);
    return sections;
}

QByteArray encodeFile(const FileSections &sections)
{
    QByteArray file;
    appendLists(file, sections.doing, sections.todo, sections.distractions.size());
    appendUtf8(file, sections.distractions);
    return file;
}

// The whole file is given room at once: a buffer grown on the way comes and goes in the memory
// allocator's slower ways, and a document is encoded at every save and recovery write.
void appendLists(QByteArray &bytes, const QList<ListItem> &doing, const QList<ListItem> &todo,
    qsizetype distractionsLength)
{
    const QByteArray separator = sectionSeparator().toUtf8();
    const QByteArray todoBytes = todoSection(todo).toUtf8();
    bytes.reserve(bytes.size() + asciiDoingSize(doing) + 2 * separator.size() + todoBytes.size()
        + QStringEncoder(QStringConverter::Utf8).requiredSpace(distractionsLength));
    appendDoingSection(bytes, doing);
    bytes.append(separator).append(todoBytes).append(separator);
}

// Encoded straight into the buffer, without a copy of its own. Stateless, so that a lone
// surrogate at the end is written as U+FFFD like any other, and not kept back for a next call
// that never comes.
void appendUtf8(QByteArray &bytes, QStringView text)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype start = bytes.size();
    bytes.resize(start + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(bytes.data() + start, text);
    bytes.truncate(end - bytes.data());
}
