// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// One Doing or Todo item as plain values: its level (always 0 in Todo), whether it is
/// completed, and its text without markup.
struct ListItem
{
    qint64 level = 0;
    bool completed = false;
    QString text;

    friend bool operator==(const ListItem &, const ListItem &) = default;
};
