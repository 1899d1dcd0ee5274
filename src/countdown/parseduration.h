// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

/// The seconds a duration text stands for: a whole number with an optional sign, then "m"
/// for minutes or "h" for hours, such as 25m or 1h. Anything else gives 0; an empty text or
/// another last character also writes "unknown suffix on time string" to standard output.
/// A number or result outside the signed 64-bit range gives 0.
qint64 parseDuration(QStringView text);
