// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

/// The command that brings Quillfold forward with the pane of the id, as the user binds it to
/// a key in the desktop's keyboard settings: "quillfold --pane todo".
QString paneCommand(const QString &id);

/// What the log tells the user to do for the hot keys of the ids where the desktop does not
/// serve them: bind their commands to keys in its keyboard settings.
QString bindPaneCommandsAdvice(const QStringList &ids);
