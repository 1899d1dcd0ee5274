// SPDX-License-Identifier: MIT
#include "panecommand.h"

QString paneCommand(const QString &id)
{
    return QStringLiteral("quillfold --pane ") + id;
}

QString bindPaneCommandsAdvice(const QStringList &ids)
{
    QStringList commands;
    for (const QString &id : ids)
        commands.append(u'“' + paneCommand(id) + u'”');
    if (commands.size() <= 1)
        return QStringLiteral("bind %1 to a key in the desktop's keyboard settings instead")
            .arg(commands.value(0));
    const QString last = commands.takeLast();
    return QStringLiteral("bind %1 and %2 to keys in the desktop's keyboard settings instead")
        .arg(commands.join(QStringLiteral(", ")), last);
}
