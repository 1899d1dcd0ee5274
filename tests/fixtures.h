// SPDX-License-Identifier: MIT
// Document files for the tests: the fixtures in tests/data and files put together from their
// three sections.
#pragma once

#include "content/content.h"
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

/// A snapshot of a document's texts holding these sections, as a document takes one.
inline ContentSnapshot snapshotOf(const FileSections &sections)
{
    Content content("", "", "");
    EXPECT_TRUE(content.readFileData(encodeFile(sections)).ok());
    return content.snapshot();
}

/// Points the application's data folder, where its recovery files and crash reports live, into
/// `folder` while it lives; the folder before comes back after.
class DataHome
{
public:
    explicit DataHome(const QString &folder)
        : m_previous(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    DataHome(const DataHome &) = delete;
    DataHome &operator=(const DataHome &) = delete;

private:
    QByteArray m_previous;
};
