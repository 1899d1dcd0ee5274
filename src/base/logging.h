// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>

/// The application's log: debug messages and warnings about the desktop it runs on.
Q_DECLARE_LOGGING_CATEGORY(lcQuillfold)

/// The spelling checker's log: the dictionary it checks with, or why it checks none.
Q_DECLARE_LOGGING_CATEGORY(lcSpelling)
