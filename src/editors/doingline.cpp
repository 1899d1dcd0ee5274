// SPDX-License-Identifier: MIT
#include "doingline.h"

// Formats a line's level and completion flag as text for diagnostic output.
QString DoingLine::description() const
{
    return QStringLiteral("DoingLine(indent: %1, complete: %2)")
        .arg(indent)
        .arg(complete ? QStringLiteral("true") : QStringLiteral("false"));
}
