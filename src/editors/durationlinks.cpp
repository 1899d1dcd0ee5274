// SPDX-License-Identifier: MIT
#include "durationlinks.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QTextBlock>

QList<DurationLink> findDurationLinks(const QString &text)
{
    static const QRegularExpression duration(
        QStringLiteral("\\d+[mh]"), QRegularExpression::UseUnicodePropertiesOption);
    QList<DurationLink> links;
    for (const QRegularExpressionMatch &match : duration.globalMatch(text))
        links.append({ int(match.capturedStart()), int(match.capturedLength()), match.captured() });
    return links;
}

QList<QTextLayout::FormatRange> durationLinkFormats(const QTextBlock &block)
{
    QTextCharFormat link;
    link.setForeground(QGuiApplication::palette().link());
    link.setFontUnderline(true);
    QList<QTextLayout::FormatRange> formats;
    for (const DurationLink &duration : findDurationLinks(block.text()))
        formats.append({ duration.start, duration.length, link });
    return formats;
}
