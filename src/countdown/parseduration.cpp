// SPDX-License-Identifier: MIT
#include "parseduration.h"

#include "base/diagnostics.h"
#include "text/graphemes.h"

#include <QString>

#include <optional>

namespace {

// An optional single sign, then one or more ASCII digits and nothing else, within the signed
// 64-bit range.
std::optional<qint64> readInteger(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
        const int digit = character.unicode() - u'0';
        // Accumulated toward the sign, so that the most negative value reads too.
        if (__builtin_mul_overflow(value, 10, &value)
            || __builtin_add_overflow(value, negative ? -digit : digit, &value))
            return std::nullopt;
    }
    return value;
}

qint64 times(qint64 number, qint64 factor)
{
    qint64 product = 0;
    return __builtin_mul_overflow(number, factor, &product) ? 0 : product;
}

} // namespace

qint64 parseDuration(QStringView text)
{
    const qsizetype suffixStart = lastGraphemeStart(text);
    const QStringView suffix = text.sliced(suffixStart);
    const qint64 number = readInteger(text.first(suffixStart)).value_or(0);
    if (suffix == u"m")
        return times(number, 60);
    if (suffix == u"h")
        return times(times(number, 60), 60);
    writeDiagnostic(QStringLiteral("unknown suffix on time string"));
    return 0;
}
