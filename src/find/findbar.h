// SPDX-License-Identifier: MIT
#pragma once

#include "content/linemirror.h"
#include "findquery.h"
#include "linesearch.h"

#include <QElapsedTimer>
#include <QWidget>

#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SingleViewController;
class TextSearch;
class TextView;

/// The find and replace bar at the foot of a document window. It searches one pane, the one
/// that had the focus when it opened, marks every match in sight, says how many the pane holds
/// and moves from match to match, wrapping at the ends. Searches run on the pane's lines as
/// they were at one moment, off the window's thread, and start again when the pane changes.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(SingleViewController *view, QWidget *parent = nullptr);

    /// Find..., Replace..., Find Next and Find Previous, with their keys, for the Edit menu.
    QList<QAction *> menuActions() const;

    /// The pane searched.
    TextView *pane() const { return m_pane; }

    /// What the bar says of its search: the number of matches, a wrap, a replacement.
    QString status() const;

    FindQuery query() const;

    /// Whether a search for a match, or for every match to replace, waits for its answer.
    bool searching() const;

public slots:
    /// Opens the bar on the pane that has the focus; from the bar itself, moves on to the next
    /// pane.
    void openFind();

    /// The same, with the replacement shown.
    void openReplace();

    void findNext();
    void findPrevious();

    /// Replaces the match selected, if it is one, and goes on to the next.
    void replace();

    /// Replaces every match of the pane, as one undo step.
    void replaceAll();

    /// Hides the bar and gives the focus back to the pane.
    void closeBar();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A search that waits for its answer, asked for again when the pane changes meanwhile.
    struct FindRequest
    {
        int from = 0;
        bool backward = false;
    };

    void setUpFields();
    void setUpActions();
    void open(bool replacing);
    TextView *paneToOpenOn() const;
    void setPane(TextView *pane);
    void queryChanged();
    void step(bool backward);
    void search(const FindRequest &request);
    void recount();
    void recountAfterPause();
    void showHit(const std::optional<LineSearchHit> &hit);
    void showCount(qint64 matches);
    void replaceFound(const QList<TextRange> &ranges);
    void paneChanged();
    bool selectionIsMatch() const;
    void highlight(bool shown);
    void showStatus();
    LineMirror::Chunks lines();

    SingleViewController *m_view;
    TextView *m_pane;
    TextSearch *m_search;
    QTimer *m_recount;
    // Since the last change of the pane, for the pause the count waits for.
    QElapsedTimer m_lastChange;
    QLineEdit *m_findField;
    QLineEdit *m_replaceField;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWords;
    QLabel *m_findLabel;
    QLabel *m_status;
    QList<QWidget *> m_replaceRow;
    QList<QAction *> m_actions;
    QMetaObject::Connection m_paneChanges;
    // Where typing in the find field searches from: the start of the match last found.
    int m_anchor = 0;
    std::optional<FindRequest> m_pendingFind;
    QString m_countText;
    QString m_wrapText;
    QString m_replacedText;
};
