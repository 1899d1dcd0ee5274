// SPDX-License-Identifier: MIT
#pragma once

class QIcon;

/// The application's icon, for its windows and its tray item: the pictures the build renders for
/// the icon theme, one for each size, built into the program. It is drawn without Qt's pixmap
/// cache, whose flushes would wake an idle program, so it is not looked up in the icon theme.
QIcon applicationIcon();
