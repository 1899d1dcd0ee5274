// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The broker's and the dictionary's types are named by typedefs whose structs differ between
// Enchant's versions (2.3 and 2.8), so they cannot be declared here.
#include <enchant.h>

#include <memory>
#include <optional>

/// A spelling dictionary of Enchant's, with the user's personal word list for its language.
/// Opened on any thread, then used on one at a time.
class EnchantDictionary
{
public:
    ~EnchantDictionary();
    EnchantDictionary(const EnchantDictionary &) = delete;
    EnchantDictionary &operator=(const EnchantDictionary &) = delete;

    /// The languages of the dictionaries installed, such as "en_US", sorted.
    static QStringList installedLanguages();

    /// The dictionary of `language`; none, with Enchant's reason in `error`, when it cannot be
    /// opened.
    static std::unique_ptr<EnchantDictionary> open(const QString &language, QString *error);

    /// Whether the word is spelled right; none when the dictionary fails, with its reason in
    /// `error`.
    std::optional<bool> check(const QString &word, QString *error) const;

    /// Up to `most` spellings the dictionary proposes for the word, best first.
    QStringList suggestions(const QString &word, int most) const;

    /// Adds the word to the personal word list, which every later session reads.
    void addToPersonalList(const QString &word);

private:
    EnchantDictionary(EnchantBroker *broker, EnchantDict *dictionary);

    EnchantBroker *m_broker;
    EnchantDict *m_dictionary;
};
