// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// A text that names keys with the Command and Shift glyphs, as this platform names them:
/// unchanged on macOS, "Ctrl+Shift+" for "⌘⇧" elsewhere.
QString platformKeyText(const QString &text);
