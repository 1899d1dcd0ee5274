// SPDX-License-Identifier: MIT
// Document files for the tests: the fixtures in tests/data and files put together from their
// three sections.
#pragma once

#include "content/filecodec.h"

#include <QFile>
#include <gtest/gtest.h>

inline QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

/// Writes a file and gives its path.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

/// The bytes of a file with these sections, written as they stand.
inline QByteArray documentFile(
    const QString &doing, const QString &todo = {}, const QString &distractions = {})
{
    return (doing + sectionSeparator() + todo + sectionSeparator() + distractions).toUtf8();
}
