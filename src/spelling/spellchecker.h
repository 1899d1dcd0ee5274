// SPDX-License-Identifier: MIT
#pragma once

#include "editors/textrange.h"
#include "enchantdictionary.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTextLayout>

#include <functional>
#include <memory>

class QSettings;
class QTextBlock;
class QThread;

/// The spelling of every pane, one for the whole program: the user's choices (checking on or
/// off, the language), the dictionary, loaded off the GUI thread, and the words ignored until
/// the program ends. A word's answer is kept, so each is looked up once.
class SpellChecker : public QObject
{
    Q_OBJECT

public:
    /// Where the dictionaries are; Enchant's unless a test has another.
    using InstalledLanguages = std::function<QStringList()>;

    enum class State { NotLoaded, Loading, Ready, NoDictionary, Failed };

    explicit SpellChecker(QSettings *settings,
        InstalledLanguages installed = &EnchantDictionary::installedLanguages,
        QObject *parent = nullptr);
    ~SpellChecker() override;

    /// Begins loading the dictionary, once.
    void load();

    State state() const { return m_state; }

    /// Whether the user has spelling checked while typing.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// The languages of the installed dictionaries, once loaded.
    QStringList languages() const { return m_languages; }

    /// The language checked with, or to be once loaded.
    QString language() const { return m_language; }

    /// Checks with the dictionary of `language` from now on, and the next time.
    void setLanguage(const QString &language);

    /// Whether misspelled words are underlined now.
    bool isChecking() const;

    /// Whether `word` is to be underlined: checking, and not in the dictionary or ignored.
    bool isMisspelled(const QString &word);

    /// Up to five spellings proposed for `word`, best first.
    QStringList suggestions(const QString &word) const;

    /// Adds the word to the personal word list of the language.
    void addToDictionary(const QString &word);

    /// Leaves the word alone until the program ends.
    void ignore(const QString &word);

    /// The underlines of a block's misspelled words from `from` up to `to`.
    QList<QTextLayout::FormatRange> misspelledFormats(const QTextBlock &block, int from, int to);

signals:
    /// Which words are underlined may have changed: the panes draw theirs again.
    void changed();

private:
    struct Loaded;

    void startLoading();
    void finishLoading(Loaded &loaded);
    void fail(const QString &reason);
    void forget();
    QList<TextRange> misspelledWords(const QString &text, int from, int to);

    QSettings *m_settings;
    InstalledLanguages m_installed;
    State m_state = State::NotLoaded;
    bool m_enabled;
    QString m_language;
    QStringList m_languages;
    std::unique_ptr<EnchantDictionary> m_dictionary;
    QThread *m_loader = nullptr;
    // The answer for each word looked up: true when misspelled.
    QHash<QString, bool> m_misspelled;
    QSet<QString> m_ignored;
    // The misspelled words of each line looked at, by the line's text.
    QHash<QString, QList<TextRange>> m_lineWords;
};
