// SPDX-License-Identifier: MIT
#include "x11keys.h"

#include <QChar>

namespace {

// X11's modifier masks, as in the core protocol.
constexpr quint16 shiftMask = 1 << 0;
constexpr quint16 lockMask = 1 << 1;
constexpr quint16 controlMask = 1 << 2;
constexpr quint16 mod1Mask = 1 << 3;
constexpr quint16 mod4Mask = 1 << 6;

struct KeyPair
{
    Qt::Key key;
    quint32 keySym;
};

// These keys have Qt codes outside Latin-1, and their symbols follow no common offset, so each
// needs its own row.
constexpr KeyPair functionKeys[] = {
    { Qt::Key_Escape, 0xff1b },
    { Qt::Key_Tab, 0xff09 },
    { Qt::Key_Backspace, 0xff08 },
    { Qt::Key_Return, 0xff0d },
    { Qt::Key_Enter, 0xff8d },
    { Qt::Key_Insert, 0xff63 },
    { Qt::Key_Delete, 0xffff },
    { Qt::Key_Pause, 0xff13 },
    { Qt::Key_Print, 0xff61 },
    { Qt::Key_Home, 0xff50 },
    { Qt::Key_End, 0xff57 },
    { Qt::Key_Left, 0xff51 },
    { Qt::Key_Up, 0xff52 },
    { Qt::Key_Right, 0xff53 },
    { Qt::Key_Down, 0xff54 },
    { Qt::Key_PageUp, 0xff55 },
    { Qt::Key_PageDown, 0xff56 },
};

} // namespace

quint32 x11KeySym(Qt::Key key)
{
    // Printable Latin-1 keys share their code with the key symbol of the unshifted character.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return QChar(char16_t(key)).toLower().unicode();
    // Both numberings run consecutively over the function keys, so F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + (key - Qt::Key_F1);
    for (const KeyPair &pair : functionKeys) {
        if (pair.key == key)
            return pair.keySym;
    }
    // On zero, XcbShortcutGrab keeps a keycode of 0, grabs nothing and stays inactive.
    return 0;
}

quint16 x11ModifierMask(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= shiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= controlMask;
    // Alt and Meta map to fixed masks; only Num Lock's modifier is looked up on the server, in
    // XcbShortcutGrab.
    if (modifiers & Qt::AltModifier)
        mask |= mod1Mask;
    if (modifiers & Qt::MetaModifier)
        mask |= mod4Mask;
    return mask;
}

QList<quint16> x11LockVariants(quint16 mask, quint16 numLockMask)
{
    QList<quint16> variants { mask, quint16(mask | lockMask) };
    // XcbShortcutGrab passes 0 when it finds no Num Lock modifier. Then, or when it equals Lock,
    // more variants would only repeat the first two. Ctrl+Shift (5) with Num Lock on 16 gives 5,
    // 7, 21, 23.
    if (numLockMask != 0 && numLockMask != lockMask) {
        variants.append(mask | numLockMask);
        variants.append(mask | numLockMask | lockMask);
    }
    return variants;
}
