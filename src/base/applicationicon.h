// SPDX-License-Identifier: MIT
#pragma once

class QIcon;

/// The application's icon: the desktop theme's, as the package installs it, or else the one the
/// build renders, for a program run from its build folder.
QIcon applicationIcon();
