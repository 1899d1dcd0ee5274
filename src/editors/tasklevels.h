// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

#include <functional>

/// Which way Tab or Shift+Tab moves the selected Doing tasks.
enum class LevelShift { Deeper, Shallower };

/// The levels of the Doing lines from `first` on after `shift` of the selected lines `first` to
/// `last`, of `lineCount` lines whose levels `levelOf` reads. Each selected task goes one level
/// deeper when it is not deeper than the task above it is then, so never more than one level
/// below it (the first line stays at level 0); or one level shallower, down to level 0. The
/// subtasks below the selection, the lines after it that are deeper than its shallowest task,
/// move with their task, so that each keeps its place under it. The list ends with the last
/// line that moves; it is empty when none does.
QList<qint64> shiftedLevels(qsizetype lineCount, const std::function<qint64(qsizetype)> &levelOf,
    qsizetype first, qsizetype last, LevelShift shift);
