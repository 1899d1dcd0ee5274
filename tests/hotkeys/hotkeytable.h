// SPDX-License-Identifier: MIT
// The application's three hot keys, as the document controller claims them.
#pragma once

#include <QKeyCombination>

struct HotKeyRow
{
    const char *id;
    const char *description;
    QKeyCombination combination;
};

inline const HotKeyRow hotKeys[] = {
    { "doing", "Show Quillfold with Doing focused", Qt::CTRL | Qt::SHIFT | Qt::Key_J },
    { "todo", "Show Quillfold with Todo focused", Qt::CTRL | Qt::SHIFT | Qt::Key_K },
    { "distractions", "Show Quillfold with Distractions focused",
        Qt::CTRL | Qt::SHIFT | Qt::Key_L },
};
