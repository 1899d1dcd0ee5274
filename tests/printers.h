// SPDX-License-Identifier: MIT
// Readable test failure messages for the Qt and project types the tests compare.
#pragma once

#include "app/startrequest.h"
#include "base/result.h"
#include "content/filecodec.h"
#include "content/listitem.h"
#include "document/shortcutgroups.h"
#include "editors/doingline.h"
#include "editors/textrange.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

/// Whether a step succeeded; a failure shows its reason.
template<typename T>
testing::AssertionResult succeeded(const Result<T> &result)
{
    if (result.ok())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "failed: " << result.error().toStdString();
}

// Overloads that GoogleTest calls to print a value when an assertion fails. They stand in the
// global namespace, beside the types they print, because GoogleTest finds them by
// argument-dependent lookup.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const KeyboardShortcut &shortcut, std::ostream *os)
{
    *os << '{' << shortcut.command.toStdString() << " | " << shortcut.keys.toStdString() << " | "
        << shortcut.remark.toStdString() << '}';
}

// An open item at level 0 prints as {level 0, open, "Buy milk"}.
inline void PrintTo(const ListItem &item, std::ostream *os)
{
    *os << "{level " << item.level << (item.completed ? ", completed, " : ", open, ") << '"'
        << item.text.toStdString() << "\"}";
}

inline void PrintTo(const DoingLine &line, std::ostream *os)
{
    *os << line.description().toStdString();
}

inline void PrintTo(const TextRange &range, std::ostream *os)
{
    *os << '{' << range.location << ", " << range.length << '}';
}

inline void PrintTo(const StartRequest &request, std::ostream *os)
{
    *os << '{' << request.files.join(", ").toStdString() << "; pane "
        << (request.pane ? paneName(*request.pane).toStdString() : "none") << "; token "
        << request.activationToken.toStdString() << "; startup id "
        << request.startupId.toStdString() << '}';
}

/// Names each row of a table of cases (INSTANTIATE_TEST_SUITE_P) after its `name`.
inline constexpr auto caseName = [](const auto &info) { return std::string(info.param.name); };
inline void PrintTo(const QList<ListItem> &items, std::ostream *os)
{
    *os << '[';
    for (const ListItem &item : items)
        PrintTo(item, os);
    *os << ']';
}

inline void PrintTo(const FileSections &sections, std::ostream *os)
{
    *os << "{doing ";
    PrintTo(sections.doing, os);
    *os << ", todo ";
    PrintTo(sections.todo, os);
    *os << ", distractions \"" << sections.distractions.toStdString() << "\"}";
}
