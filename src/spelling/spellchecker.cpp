// SPDX-License-Identifier: MIT
#include "spellchecker.h"

#include "base/logging.h"
#include "checkedwords.h"
#include "dictionarylanguage.h"
#include "document/settingskeys.h"

#include <QColor>
#include <QLocale>
#include <QSettings>
#include <QTextBlock>
#include <QThread>

namespace {

constexpr int mostSuggestions = 5;

// The answers kept; past this many words, say in a long text of made-up ones, they are
// forgotten and looked up again as they come into sight.
constexpr qsizetype mostKeptAnswers = 200'000;

// The misspelled words of lines up to this long are kept with the line.
constexpr qsizetype longestKeptLine = 1000;

// Dictionaries spell the apostrophe as the typewriter's.
QString dictionarySpelling(QString word)
{
    return word.replace(u'\u2019', u'\'');
}

} // namespace

// What the loading thread hands over.
struct SpellChecker::Loaded
{
    QString wanted;
    QStringList languages;
    QString language;
    std::unique_ptr<EnchantDictionary> dictionary;
    QString error;
};

SpellChecker::SpellChecker(QSettings *settings, InstalledLanguages installed, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_installed(std::move(installed))
    , m_enabled(settings->value(checkSpellingKey, true).toBool())
    , m_language(settings->value(spellingLanguageKey).toString())
{}

// The loading thread reads no member, so it may run on while this waits.
SpellChecker::~SpellChecker()
{
    if (m_loader)
        m_loader->wait();
}

void SpellChecker::load()
{
    if (m_state == State::NotLoaded)
        startLoading();
}

void SpellChecker::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_settings->setValue(checkSpellingKey, enabled);
    emit changed();
}

void SpellChecker::setLanguage(const QString &language)
{
    m_settings->setValue(spellingLanguageKey, language);
    if (language == m_language && m_state != State::Failed)
        return;
    m_language = language;
    forget();
    if (!m_loader)
        startLoading();
    emit changed();
}

bool SpellChecker::isChecking() const
{
    return m_enabled && m_dictionary;
}

bool SpellChecker::isMisspelled(const QString &word)
{
    if (!isChecking() || m_ignored.contains(word))
        return false;
    const auto known = m_misspelled.constFind(word);
    if (known != m_misspelled.cend())
        return *known;
    QString error;
    const std::optional<bool> correct = m_dictionary->check(dictionarySpelling(word), &error);
    if (!correct) {
        fail(error);
        return false;
    }
    if (m_misspelled.size() >= mostKeptAnswers)
        m_misspelled.clear();
    m_misspelled.insert(word, !*correct);
    return !*correct;
}

QStringList SpellChecker::suggestions(const QString &word) const
{
    return m_dictionary ? m_dictionary->suggestions(dictionarySpelling(word), mostSuggestions)
                        : QStringList();
}

void SpellChecker::addToDictionary(const QString &word)
{
    if (!m_dictionary)
        return;
    m_dictionary->addToPersonalList(dictionarySpelling(word));
    m_misspelled.insert(word, false);
    m_lineWords.clear();
    emit changed();
}

void SpellChecker::ignore(const QString &word)
{
    m_ignored.insert(word);
    m_lineWords.clear();
    emit changed();
}

QList<QTextLayout::FormatRange> SpellChecker::misspelledFormats(
    const QTextBlock &block, int from, int to)
{
    if (!isChecking())
        return {};
    static const QTextCharFormat underline = [] {
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        format.setUnderlineColor(Qt::red);
        return format;
    }();
    const QString text = block.text();
    QList<QTextLayout::FormatRange> formats;
    for (const TextRange &word : misspelledWords(text, from, to))
        formats.append({ word.location, word.length, underline });
    return formats;
}

// A line drawn again, as it is after each key typed into it or next to it, is looked up once.
QList<TextRange> SpellChecker::misspelledWords(const QString &text, int from, int to)
{
    const bool whole = from <= 0 && to >= text.size() && text.size() <= longestKeptLine;
    if (whole) {
        const auto known = m_lineWords.constFind(text);
        if (known != m_lineWords.cend())
            return *known;
    }
    QList<TextRange> misspelled;
    for (const TextRange &word : checkedWords(text, from, to)) {
        if (isMisspelled(text.sliced(word.location, word.length)))
            misspelled.append(word);
    }
    if (whole && isChecking()) {
        if (m_lineWords.size() >= mostKeptAnswers)
            m_lineWords.clear();
        m_lineWords.insert(text, misspelled);
    }
    return misspelled;
}

// Enchant reads its providers' modules and the dictionary's files, which takes a moment that the
// user would otherwise wait through.
void SpellChecker::startLoading()
{
    m_state = State::Loading;
    auto loaded = std::make_shared<Loaded>();
    loaded->wanted = m_language;
    m_loader = QThread::create([loaded, installed = m_installed] {
        loaded->languages = installed();
        loaded->language
            = chooseLanguage(loaded->languages, loaded->wanted, QLocale::system().name());
        if (!loaded->language.isEmpty())
            loaded->dictionary = EnchantDictionary::open(loaded->language, &loaded->error);
    });
    m_loader->setParent(this);
    connect(m_loader, &QThread::finished, this, [this, loaded] { finishLoading(*loaded); });
    m_loader->start(QThread::LowPriority);
}

void SpellChecker::finishLoading(Loaded &loaded)
{
    m_loader->deleteLater();
    m_loader = nullptr;
    // The user chose another language meanwhile.
    if (loaded.wanted != m_language)
        return startLoading();
    m_languages = loaded.languages;
    m_language = loaded.language;
    m_dictionary = std::move(loaded.dictionary);
    m_lineWords.clear();
    if (m_languages.isEmpty()) {
        m_state = State::NoDictionary;
        qCWarning(lcSpelling) << "no spelling dictionary is installed; spelling is not checked";
    } else if (!m_dictionary) {
        fail(loaded.error);
    } else {
        m_state = State::Ready;
        qCDebug(lcSpelling) << "checking spelling in" << m_language;
    }
    emit changed();
}

void SpellChecker::forget()
{
    m_dictionary.reset();
    m_misspelled.clear();
    m_lineWords.clear();
}

void SpellChecker::fail(const QString &reason)
{
    m_state = State::Failed;
    forget();
    qCWarning(lcSpelling) << "spelling is not checked: the dictionary of" << m_language
                          << "failed:" << reason;
    QMetaObject::invokeMethod(this, &SpellChecker::changed, Qt::QueuedConnection);
}
