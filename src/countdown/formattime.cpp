// SPDX-License-Identifier: MIT
#include "formattime.h"

#include <cmath>

// Splits the seconds into floored minutes and a remainder, so 3725 gives 62 and 5: "62:05".
QString formatTime(qint64 seconds)
{
    const auto minutes = qint64(std::floor(double(seconds) / 60.0));
    const qint64 rest = seconds % 60;
    return QString::asprintf(
        "%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(rest));
}
