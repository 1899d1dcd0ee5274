// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QMenu;
class QPoint;
class QTextDocument;
class SpellChecker;
class TextView;

/// The spelling of one pane: its misspelled words underlined as they are drawn, never stored in
/// its document, and the context menu of such a word, with the spellings proposed for it,
/// "Add to Dictionary" and "Ignore".
class PaneSpelling : public QObject
{
    Q_OBJECT

public:
    /// Checks the spelling of `pane`, whose child it becomes.
    PaneSpelling(TextView *pane, SpellChecker *checker);

private:
    void underline(QTextDocument *document);
    void addWordActions(QMenu *menu, const QPoint &position);

    TextView *m_pane;
    SpellChecker *m_checker;
};
