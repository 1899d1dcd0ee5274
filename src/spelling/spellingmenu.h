// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QActionGroup;
class QMenu;
class SpellChecker;

/// Edit > Spelling of a window: "Check Spelling While Typing", and the Language submenu of the
/// installed dictionaries; or, while there is no dictionary to check with, a line that says so.
/// Filled each time it opens, so that it shows what the checker knows then.
class SpellingMenu : public QObject
{
    Q_OBJECT

public:
    /// Adds the menu at the end of `editMenu`, whose child it becomes.
    SpellingMenu(QMenu *editMenu, SpellChecker *checker);

    /// The submenu itself.
    QMenu *menu() const { return m_menu; }

private:
    void fill();
    void addLanguages();

    SpellChecker *m_checker;
    QMenu *m_menu;
    QMenu *m_languageMenu;
    QActionGroup *m_languageGroup;
};
