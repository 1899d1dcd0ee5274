// SPDX-License-Identifier: MIT
#include "hotkeys/x11keys.h"
#include "printers.h"

#include <QKeySequence>
#include <gtest/gtest.h>

namespace {

// Checks how Qt keys and modifiers become X11 key symbols and modifier masks, and which masks a
// grab must cover for the lock keys. Each KeyCase pairs a Qt key with the symbol expected for it,
// 0 where the conversion gives none.
struct KeyCase
{
    Qt::Key key;
    quint32 keySym;
};

TEST(X11Keys, KeysMapToTheirUnshiftedKeySymbols)
{
    const KeyCase cases[] = {
        { Qt::Key_J, 0x6a },
        { Qt::Key_K, 0x6b },
        { Qt::Key_L, 0x6c },
        { Qt::Key_5, 0x35 },
        { Qt::Key_Space, 0x20 },
        { Qt::Key_Slash, 0x2f },
        { Qt::Key_Adiaeresis, 0xe4 },
        { Qt::Key_F1, 0xffbe },
        { Qt::Key_F12, 0xffc9 },
        { Qt::Key_Escape, 0xff1b },
        { Qt::Key_PageDown, 0xff56 },
        { Qt::Key_VolumeUp, 0 },
        { Qt::Key_unknown, 0 },
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(x11KeySym(c.key), c.keySym) << QKeySequence(c.key).toString().toStdString();
}

TEST(X11Keys, ModifiersMapToTheCoreProtocolMasks)
{
    // Control is 0x4 and Shift 0x1, so together they give 0x5.
    EXPECT_EQ(x11ModifierMask(Qt::ControlModifier | Qt::ShiftModifier), 0x5);
    EXPECT_EQ(x11ModifierMask(Qt::AltModifier), 0x8);
    EXPECT_EQ(x11ModifierMask(Qt::MetaModifier), 0x40);
    EXPECT_EQ(x11ModifierMask(Qt::KeypadModifier), 0);
}

TEST(X11Keys, EveryStateOfNumLockAndCapsLockIsGrabbed)
{
    // The base mask comes alone, with Caps Lock (0x2), with Num Lock (0x10) and with both: 0x5 |
    // 0x2 | 0x10 is 0x17. The lists are compared in order.
    EXPECT_EQ(x11LockVariants(0x5, 0x10), (QList<quint16> { 0x5, 0x7, 0x15, 0x17 }));
    // Without a Num Lock modifier, or with Num Lock on the Lock modifier, only Caps Lock
    // varies.
    EXPECT_EQ(x11LockVariants(0x5, 0), (QList<quint16> { 0x5, 0x7 }));
    EXPECT_EQ(x11LockVariants(0x5, 0x2), (QList<quint16> { 0x5, 0x7 }));
}

} // namespace
