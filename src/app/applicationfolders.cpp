// SPDX-License-Identifier: MIT
#include "applicationfolders.h"

#include <QGuiApplication>
#include <QStandardPaths>

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setOrganizationDomain(QString());
    QCoreApplication::setApplicationName(QStringLiteral("quillfold"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillfold"));
}

QString settingsFilePath()
{
    // QSettings' own default path needs an organisation; without one it is an error.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/quillfold.conf");
}
