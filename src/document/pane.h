// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// One of the three panes of a document window, in their order.
enum class Pane {
    Doing = 0,
    Todo = 1,
    Distractions = 2,
};

/// The pane's name on the command line: "doing", "todo" or "distractions".
QString paneName(Pane pane);

/// The pane of a command-line name; none for any other text.
std::optional<Pane> paneFromName(const QString &name);
