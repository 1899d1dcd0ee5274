// SPDX-License-Identifier: MIT
#include "pane.h"

#include <array>

namespace {

// The names exist only in paneName's switch, which paneFromName tries for each pane listed here,
// so a pane left out of this array could be written but not found.
constexpr std::array panes { Pane::Doing, Pane::Todo, Pane::Distractions };

} // namespace

QString paneName(Pane pane)
{
    switch (pane) {
    case Pane::Doing:
        return QStringLiteral("doing");
    case Pane::Todo:
        return QStringLiteral("todo");
    case Pane::Distractions:
        return QStringLiteral("distractions");
    }
    return {};
}

std::optional<Pane> paneFromName(const QString &name)
{
    for (Pane pane : panes) {
        if (paneName(pane) == name)
            return pane;
    }
    return std::nullopt;
}
