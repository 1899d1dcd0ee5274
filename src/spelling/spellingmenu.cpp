// SPDX-License-Identifier: MIT
#include "spellingmenu.h"

#include "dictionarylanguage.h"
#include "spellchecker.h"

#include <QActionGroup>
#include <QMenu>

SpellingMenu::SpellingMenu(QMenu *editMenu, SpellChecker *checker)
    : QObject(editMenu)
    , m_checker(checker)
    , m_menu(new QMenu(tr("&Spelling"), editMenu))
    , m_languageMenu(new QMenu(tr("&Language"), m_menu))
    , m_languageGroup(new QActionGroup(m_languageMenu))
{
    m_menu->setObjectName(QStringLiteral("spellingMenu"));
    m_languageMenu->setObjectName(QStringLiteral("spellingLanguageMenu"));
    editMenu->addSeparator();
    editMenu->addMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &SpellingMenu::fill);
    fill();
}

void SpellingMenu::fill()
{
    m_menu->clear();
    QAction *check = m_menu->addAction(tr("&Check Spelling While Typing"));
    check->setObjectName(QStringLiteral("checkSpellingAction"));
    check->setCheckable(true);
    check->setChecked(m_checker->isEnabled());
    connect(check, &QAction::triggered, m_checker, &SpellChecker::setEnabled);
    const QString notice = [this] {
        switch (m_checker->state()) {
        case SpellChecker::State::NoDictionary:
            return tr("No Spelling Dictionary Installed");
        case SpellChecker::State::Failed:
            return tr("The Spelling Dictionary Could Not Be Opened");
        case SpellChecker::State::Ready:
            return QString();
        default:
            return tr("Loading the Spelling Dictionary...");
        }
    }();
    if (!notice.isEmpty()) {
        QAction *message = m_menu->addAction(notice);
        message->setObjectName(QStringLiteral("spellingNotice"));
        message->setEnabled(false);
    }
    if (!m_checker->languages().isEmpty())
        addLanguages();
}

void SpellingMenu::addLanguages()
{
    m_menu->addMenu(m_languageMenu);
    m_languageMenu->clear();
    for (const QString &language : m_checker->languages()) {
        QAction *item = m_languageMenu->addAction(languageDisplayName(language));
        item->setData(language);
        item->setCheckable(true);
        item->setChecked(language == m_checker->language());
        m_languageGroup->addAction(item);
        connect(item, &QAction::triggered, m_checker,
            [checker = m_checker, language] { checker->setLanguage(language); });
    }
}
