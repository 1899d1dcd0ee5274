// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Names the application so that its data and settings go to the desktop's lower-case folders
/// (~/.local/share/quillfold, ~/.config/quillfold): the application name "quillfold" with no
/// organisation, and "Quillfold" as the name users see in titles.
void setApplicationNames();

/// The settings file, quillfold.conf in the application's configuration folder.
QString settingsFilePath();
