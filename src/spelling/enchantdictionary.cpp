// SPDX-License-Identifier: MIT
#include "enchantdictionary.h"

namespace {

QString reason(const char *error)
{
    return error ? QString::fromUtf8(error) : QStringLiteral("Enchant gave no reason");
}

} // namespace

EnchantDictionary::EnchantDictionary(EnchantBroker *broker, EnchantDict *dictionary)
    : m_broker(broker)
    , m_dictionary(dictionary)
{}

EnchantDictionary::~EnchantDictionary()
{
    enchant_broker_free_dict(m_broker, m_dictionary);
    enchant_broker_free(m_broker);
}

QStringList EnchantDictionary::installedLanguages()
{
    EnchantBroker *broker = enchant_broker_init();
    if (!broker)
        return {};
    QStringList languages;
    enchant_broker_list_dicts(
        broker,
        [](const char *tag, const char *, const char *, const char *, void *list) {
            static_cast<QStringList *>(list)->append(QString::fromUtf8(tag));
        },
        &languages);
    enchant_broker_free(broker);
    // Several providers may offer a dictionary of the same language.
    languages.sort();
    languages.removeDuplicates();
    return languages;
}

std::unique_ptr<EnchantDictionary> EnchantDictionary::open(const QString &language, QString *error)
{
    EnchantBroker *broker = enchant_broker_init();
    if (!broker) {
        *error = QStringLiteral("Enchant could not start");
        return nullptr;
    }
    EnchantDict *dictionary = enchant_broker_request_dict(broker, language.toUtf8().constData());
    if (!dictionary) {
        *error = reason(enchant_broker_get_error(broker));
        enchant_broker_free(broker);
        return nullptr;
    }
    return std::unique_ptr<EnchantDictionary>(new EnchantDictionary(broker, dictionary));
}

std::optional<bool> EnchantDictionary::check(const QString &word, QString *error) const
{
    const QByteArray utf8 = word.toUtf8();
    const int result = enchant_dict_check(m_dictionary, utf8.constData(), utf8.size());
    if (result < 0) {
        *error = reason(enchant_dict_get_error(m_dictionary));
        return std::nullopt;
    }
    return result == 0;
}

QStringList EnchantDictionary::suggestions(const QString &word, int most) const
{
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    char **list = enchant_dict_suggest(m_dictionary, utf8.constData(), utf8.size(), &count);
    QStringList suggestions;
    for (size_t i = 0; list && i < count && suggestions.size() < most; ++i)
        suggestions.append(QString::fromUtf8(list[i]));
    if (list)
        enchant_dict_free_string_list(m_dictionary, list);
    return suggestions;
}

void EnchantDictionary::addToPersonalList(const QString &word)
{
    const QByteArray utf8 = word.toUtf8();
    enchant_dict_add(m_dictionary, utf8.constData(), utf8.size());
}
