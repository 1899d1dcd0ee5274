// SPDX-License-Identifier: MIT
#pragma once

/// One of the three panes of a document window, in their order.
enum class Pane {
    Doing = 0,
    Todo = 1,
    Distractions = 2,
};
