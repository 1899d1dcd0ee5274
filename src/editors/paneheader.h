// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QTextEdit;

/// The band above a pane's text: the pane's name, a hint beside it while the pane is empty, and
/// a line in the highlight colour under them while the pane has the focus of its window. A
/// click on it gives the pane the focus.
class PaneHeader : public QWidget
{
    Q_OBJECT

public:
    /// The header of `pane`, which becomes its parent.
    explicit PaneHeader(QTextEdit *pane);

    QString name() const { return m_name; }
    void setName(const QString &name);

    /// Shown beside the name while the pane is empty; never part of its text.
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);

    /// Whether the header shows the hint now.
    bool hintShown() const;

    /// Whether the header shows the focus mark now: its pane is its window's focus widget.
    bool focusMarked() const;

    /// The thickness of the focus mark near the bottom of the header, and the room it leaves
    /// below itself, so that it does not touch a line scrolled halfway out of sight.
    static constexpr int markThickness = 3;
    static constexpr int markGap = 4;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int textLeft() const;

    QTextEdit *m_pane;
    QString m_name;
    QString m_hint;
};
