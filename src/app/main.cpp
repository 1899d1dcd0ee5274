// SPDX-License-Identifier: MIT
#include "appdelegate.h"
#include "document/dialogprompts.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfold"));
    QApplication::setOrganizationName(QStringLiteral("Quillfold"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillfold"));
    // Closing the last document quits; hiding every window, or an error box, does not.
    QApplication::setQuitOnLastWindowClosed(false);
    QSettings settings;
    DialogPrompts prompts;
    AppDelegate delegate(&settings, &prompts);
    delegate.applicationDidFinishLaunching(QApplication::arguments().mid(1));
    return app.exec();
}
