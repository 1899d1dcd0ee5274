// SPDX-License-Identifier: MIT
#include "commandprogram.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

QString runningProgram()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QString programFile(const QString &program)
{
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

QString commandProgram()
{
    const QString name = QStringLiteral("quillfold");
    return programFile(name) == runningProgram() ? name : QCoreApplication::applicationFilePath();
}
