// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The time left as the tray shows it: whole minutes and seconds, each of at least two digits,
/// such as 25:00 or 120:00. Minutes are not split into hours.
QString formatTime(qint64 seconds);
