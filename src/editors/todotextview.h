// SPDX-License-Identifier: MIT
#pragma once

#include "textview.h"

/// The Todo pane: a flat list whose lines are marked complete with Shift-Return and not
/// complete with Ctrl+Shift+X (Command on macOS), each one undoable edit.
class TodoTextView : public TextView
{
    Q_OBJECT

public:
    explicit TodoTextView(QWidget *parent = nullptr);

    /// Strikes out the line that holds the start of the selection.
    void markComplete();

    /// Takes the strike-out off the line that holds the start of the selection.
    void markNotComplete();

    /// Whether markComplete would change its line: some of the line is not struck out.
    bool canMarkComplete() const;

    /// Whether markNotComplete would change its line: some of the line is struck out.
    bool canMarkNotComplete() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
