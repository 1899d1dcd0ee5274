// SPDX-License-Identifier: MIT
#include "filecodec.h"

#include "stringextensions.h"

#include <QStringList>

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

} // namespace

QString sectionSeparator()
{
    return QStringLiteral("\n\n") + QString(64, u'#') + QStringLiteral("\n\n");
}

ReadResult decodeFile(QByteArrayView bytes, FileSections &sections)
{
    if (bytes.size() > maxFileSize)
        return { QStringLiteral("the file is larger than 64 MiB") };
    if (const qsizetype invalid = firstInvalidUtf8(bytes); invalid >= 0)
        return { QStringLiteral("not valid UTF-8 at byte %1").arg(invalid) };

    const QString text = QString::fromUtf8(bytes);
    const QString separator = sectionSeparator();
    const qsizetype first = text.indexOf(separator);
    const qsizetype second = first < 0 ? -1 : text.indexOf(separator, first + separator.size());
    if (second < 0)
        return { QStringLiteral("not a Quillfold document: missing section separator") };

    const QStringView view(text);
    sections.doing = parseSection(view.first(first), parseDoingLine);
    const qsizetype todoStart = first + separator.size();
    sections.todo = parseSection(view.sliced(todoStart, second - todoStart), parseTodoLine);
    sections.distractions = text.sliced(second + separator.size());
    return {};
}

QByteArray encodeFile(const FileSections &sections)
{
    const QString separator = sectionSeparator();
    return (formatSection(sections.doing, formatDoingLine) + separator + todoSection(sections.todo)
        + separator + sections.distractions)
        .toUtf8();
}
