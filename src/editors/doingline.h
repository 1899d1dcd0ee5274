// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// What the Doing list model knows of one line: its level and whether it is done.
struct DoingLine
{
    qint64 indent = 0;
    bool complete = false;

    /// "DoingLine(indent: 2, complete: false)".
    QString description() const;

    friend bool operator==(const DoingLine &, const DoingLine &) = default;
};
