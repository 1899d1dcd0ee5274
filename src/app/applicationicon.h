// SPDX-License-Identifier: MIT
#pragma once

class QIcon;

/// The icon of every window: the icon theme's picture of the application's id where the theme
/// has one (an installed Quillfold's, or a theme's own drawing of it), else the pictures built
/// into the program, one for each size the build renders.
QIcon applicationIcon();
