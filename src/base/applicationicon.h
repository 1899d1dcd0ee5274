// SPDX-License-Identifier: MIT
#pragma once

class QIcon;

/// The application's icon: the pictures installed into the desktop's icon theme, or else the
/// ones the build renders, for a program run from its build folder. It is drawn without Qt's
/// pixmap cache, whose flushes would wake an idle program.
QIcon applicationIcon();
