// SPDX-License-Identifier: MIT
#include "durationlinks.h"

#include <QRegularExpression>

QList<DurationLink> findDurationLinks(const QString &text)
{
    static const QRegularExpression duration(
        QStringLiteral("\\d+[mh]"), QRegularExpression::UseUnicodePropertiesOption);
    QList<DurationLink> links;
    for (const QRegularExpressionMatch &match : duration.globalMatch(text))
        links.append({ int(match.capturedStart()), int(match.capturedLength()), match.captured() });
    return links;
}
