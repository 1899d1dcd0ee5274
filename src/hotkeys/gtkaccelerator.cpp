// SPDX-License-Identifier: MIT
#include "gtkaccelerator.h"

#include <QKeySequence>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// GTK's modifier names, <Primary> being Control everywhere but macOS. <Meta> and <Hyper>
// stand for keys that Qt cannot tell apart from Super, and Mod1 is Alt on every PC keyboard.
const std::pair<const char *, Qt::KeyboardModifier> modifierNames[] = {
    { "control", Qt::ControlModifier },
    { "ctrl", Qt::ControlModifier },
    { "ctl", Qt::ControlModifier },
    { "primary", Qt::ControlModifier },
    { "shift", Qt::ShiftModifier },
    { "shft", Qt::ShiftModifier },
    { "alt", Qt::AltModifier },
    { "mod1", Qt::AltModifier },
    { "super", Qt::MetaModifier },
    { "meta", Qt::MetaModifier },
    { "hyper", Qt::MetaModifier },
};

// Matches the whole name whatever its case. An unknown name gives nullopt, on which
// parseGtkAccelerator gives up the accelerator.
std::optional<Qt::KeyboardModifier> modifierNamed(const QString &name)
{
    for (const auto &[known, modifier] : modifierNames) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return modifier;
    }
    return std::nullopt;
}

// GTK folds letters to lower case, so "J" and "j" are one key; other keys go by the names that
// X key symbols and Qt share, such as "F5" or "Return".
Qt::Key keyNamed(const QString &name)
{
    // Qt's codes for these keys are the upper-case ASCII codes, so "j" becomes 'J', which is
    // Qt::Key_J, and digits stay as they are. Letters beyond ASCII are left to Qt's own parser
    // below.
    if (name.size() == 1 && name.at(0).isLetterOrNumber() && name.at(0).unicode() < 128)
        return Qt::Key(name.at(0).toUpper().unicode());
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    // Only a single bare key passes: a name that Qt reads as several chords, or as a chord with
    // modifiers such as "Ctrl+J", gives 0, since modifiers may come from the brackets alone.
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier)
        return Qt::Key(0);
    return sequence[0].key();
}

} // namespace

QKeyCombination parseGtkAccelerator(const QString &accelerator)
{
    // "<Control><Shift>j" splits into "<Control><Shift>" and "j". Modifiers may be missing but the
    // key may not, so an empty text or a lone "<Shift>" does not match.
    static const QRegularExpression pattern(QStringLiteral("^((?:<[A-Za-z0-9]+>)*)([^<>]+)$"));
    const QRegularExpressionMatch match = pattern.match(accelerator.trimmed());
    if (!match.hasMatch())
        return {};
    Qt::KeyboardModifiers modifiers;
    // A repeated group would capture only its last modifier, so the run is captured whole and
    // taken apart here.
    static const QRegularExpression modifierPattern(QStringLiteral("<([A-Za-z0-9]+)>"));
    for (const QRegularExpressionMatch &name : modifierPattern.globalMatch(match.captured(1))) {
        const std::optional<Qt::KeyboardModifier> modifier = modifierNamed(name.captured(1));
        // Skipping an unknown modifier would yield a different combination, with fewer keys to
        // hold.
        if (!modifier)
            return {};
        modifiers |= *modifier;
    }
    const Qt::Key key = keyNamed(match.captured(2));
    return key ? QKeyCombination(modifiers, key) : QKeyCombination();
}

QString gtkAccelerator(QKeyCombination combination)
{
    QString text;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("<Control>");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("<Alt>");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("<Shift>");
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("<Super>");
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    // Qt writes letters in upper case. Only A to Z are lowered, so that names such as "F5" and
    // "Return" keep their case.
    const bool letter = combination.key() >= Qt::Key_A && combination.key() <= Qt::Key_Z;
    return text + (letter ? key.toLower() : key);
}

QString withReadableAccelerators(const QString &text)
{
    // At least one modifier is required here, though not by the parser, so that ordinary words are
    // not taken for keys.
    static const QRegularExpression pattern(QStringLiteral("(?:<[A-Za-z0-9]+>)+\\w+"));
    QString readable;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
        const QKeyCombination combination = parseGtkAccelerator(match.captured());
        // `copied` stays put, so the skipped text goes out unchanged with the next piece or the
        // tail.
        if (combination == QKeyCombination())
            continue;
        // In "Press <Shift><Control>j" the match spans 6 to 23: "Press " is copied, the keys
        // follow, and copying resumes at 23.
        readable += text.mid(copied, match.capturedStart() - copied)
            + QKeySequence(combination).toString(QKeySequence::NativeText);
        copied = match.capturedEnd();
    }
    return readable + text.mid(copied);
}

QStringList withPathsAdded(const QStringList &list, const QStringList &paths)
{
    QStringList merged = list;
    for (const QString &path : paths) {
        // Looking in `merged`, not `list`, also catches a path given twice in `paths`.
        if (!merged.contains(path))
            merged.append(path);
    }
    return merged;
}

QStringList withPathsRemoved(const QStringList &list, const QStringList &paths)
{
    QStringList kept;
    // Drops every occurrence of a listed path.
    std::copy_if(list.cbegin(), list.cend(), std::back_inserter(kept),
        [&paths](const QString &path) { return !paths.contains(path); });
    return kept;
}

// The combination must be a valid one: a default one would equal whatever binding does not parse,
// such as a disabled one.
QString holderOf(QKeyCombination combination, const QList<KeyHolder> &holders)
{
    for (const KeyHolder &holder : holders) {
        for (const QString &accelerator : holder.accelerators) {
            // Comparing parsed combinations lets different spellings match, such as "<Primary>j"
            // and "<ctrl>J".
            if (parseGtkAccelerator(accelerator) == combination)
                return holder.name;
        }
    }
    return {};
}
