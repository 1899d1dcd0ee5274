// SPDX-License-Identifier: MIT
#pragma once

#include "doingcontent.h"
#include "tasklevels.h"
#include "textview.h"

/// The Doing pane: a nested task list. Return adds a task one level deeper than the deepest
/// open one, Shift-Return completes the task under the caret, Ctrl+Shift+X completes or reopens
/// it, Tab and Shift+Tab change the levels of the selected tasks, pasted text is flattened onto
/// one line, durations are drawn as links, and an edit that removes a line break repairs the
/// levels within the same undo step.
class DoingTextView : public TextView
{
    Q_OBJECT

public:
    explicit DoingTextView(QWidget *parent = nullptr);

    void attachDocument(QTextDocument *document) override;

    /// The line model beside the text.
    const DoingContent &content() const { return m_content; }

    /// Whether the next reflow has work to do.
    bool reflowRequired() const { return m_reflowRequired; }

    /// Repairs the levels of the text and rebuilds the model, when an edit asked for it.
    void reflowIfRequired();

    /// Adds a task at the end of the text, unless the last line is blank.
    void newTask();

    /// Completes the task under the caret when the model allows it, then puts the caret at
    /// the end of the last open task. On a blank last line, gives that line up instead.
    void completeTask();

    /// Reopens the completed task under the caret, or completes the open one when the model
    /// allows it; the caret stays.
    void toggleCompletion();

    /// Moves the tasks of the selected lines, with their subtasks, one level deeper or
    /// shallower as far as the list allows (see shiftedLevels), as one undoable edit.
    void shiftLevels(LevelShift shift);

    /// Replaces the model with one read from the text.
    void rebuildLines();

    /// Drops the last line with the line feed before it, when the text has three lines or
    /// more.
    void removeLastLine();

    /// The duration drawn as a link at a character position, or an empty string.
    QString durationAt(int position) const;

    /// The duration drawn as a link at a point of the viewport, or an empty string.
    QString durationUnder(const QPoint &viewportPoint) const;

public slots:
    /// An edit was undone somewhere, or one of this pane's redone: the model is read from the
    /// text again.
    void undoOccurred();

signals:
    /// A duration link was clicked; `duration` is its text, such as "25m", and `task` the text
    /// of the line that holds it.
    void durationClicked(const QString &duration, const QString &task);

    /// A task was left open when asked to complete, because tasks below it are open.
    void completionRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void repairUserEdit(int linesBefore, int insertedBreaks) override;

private:
    void linkDurations(QTextDocument *document);
    bool lastLineBlank() const;
    void completeLine(int line);
    void ensureModelCovers(int line);
    void moveCaretTo(int position);
    int positionUnder(const QPoint &viewportPoint) const;

    DoingContent m_content;
    bool m_reflowRequired = false;
    QString m_pressedDuration;
};
