// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>

/// The application's log: debug messages and warnings about the desktop it runs on.
Q_DECLARE_LOGGING_CATEGORY(lcQuillfold)
