// SPDX-License-Identifier: MIT
#include "tasklevels.h"

#include "text/textformat.h"

#include <algorithm>

namespace {

// A line as the subtasks below the selection see it: its level before the shift, and by how
// much the shift moves it.
struct Moved
{
    qint64 level;
    qint64 by;
};

qint64 shiftOfSelected(qint64 level, qint64 levelAbove, bool hasAbove, LevelShift shift)
{
    if (shift == LevelShift::Shallower)
        return level > 0 ? -1 : 0;
    return hasAbove && level <= levelAbove && level < maxLevel ? 1 : 0;
}

} // namespace

QList<qint64> shiftedLevels(qsizetype lineCount, const std::function<qint64(qsizetype)> &levelOf,
    qsizetype first, qsizetype last, LevelShift shift)
{
    QList<qint64> levels;
    // The lines above the current one that a subtask below the selection may belong to, each
    // shallower than the one after it.
    QList<Moved> parents;
    qint64 shallowest = maxLevel;
    qint64 levelAbove = first > 0 ? levelOf(first - 1) : 0;
    qsizetype lastMoved = -1;
    for (qsizetype line = first; line < lineCount; ++line) {
        const qint64 level = levelOf(line);
        const bool selected = line <= last;
        if (!selected && level <= shallowest)
            break;
        while (!parents.isEmpty() && parents.last().level >= level)
            parents.removeLast();
        const qint64 by
            = selected ? shiftOfSelected(level, levelAbove, line > 0, shift) : parents.last().by;
        if (selected)
            shallowest = std::min(shallowest, level);
        parents.append({ level, by });
        levelAbove = std::clamp(level + by, qint64(0), maxLevel);
        levels.append(levelAbove);
        if (by != 0)
            lastMoved = line;
    }
    levels.resize(lastMoved < 0 ? 0 : lastMoved - first + 1);
    return levels;
}
