// SPDX-License-Identifier: MIT
// What many tests share: the fixtures in tests/data, document files put together from their
// three sections, reading and writing files, and folders of the test's own.
#pragma once

#include "printers.h"

#include "content/content.h"
#include "content/filecodec.h"

#include <QFile>
#include <gtest/gtest.h>

#include <optional>

/// The sections of a document file; the test fails when the file is refused.
inline FileSections sectionsOf(QByteArrayView bytes)
{
    const Result<FileSections> sections = decodeFile(bytes);
    EXPECT_TRUE(succeeded(sections));
    return sections.ok() ? sections.value() : FileSections();
}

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

/// The bytes of a file; the test fails when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

/// The bytes of a file, or none while there is no such file: for waiting until it holds some.
inline std::optional<QByteArray> bytesIfAny(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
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

/// Sets an environment variable while it lives, or unsets it for a null value; the value before,
/// or its absence, comes back after.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *variable, const QByteArray &value)
        : m_variable(variable)
        , m_previous(qgetenv(variable))
    {
        set(value);
    }
    ~EnvironmentOverride() { set(m_previous); }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    void set(const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(m_variable);
        else
            qputenv(m_variable, value);
    }

    const char *m_variable;
    QByteArray m_previous;
};

/// The application's data folder, where its recovery files and crash reports live, in `folder`.
class DataHome : public EnvironmentOverride
{
public:
    explicit DataHome(const QString &folder)
        : EnvironmentOverride("XDG_DATA_HOME", QFile::encodeName(folder))
    {}
};
