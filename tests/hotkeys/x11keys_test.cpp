// SPDX-License-Identifier: MIT
#include "hotkeys/x11keys.h"
#include "printers.h"

#include <QKeySequence>
#include <gtest/gtest.h>

namespace {

struct KeyCase
{
    const char *name;
    Qt::Key key;
    quint32 keySym;
};

class X11KeySymTest : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(X11KeySymTest, KeysMapToTheirUnshiftedKeySymbols)
{
    EXPECT_EQ(x11KeySym(GetParam().key), GetParam().keySym);
}

INSTANTIATE_TEST_SUITE_P(Keys, X11KeySymTest,
    ::testing::Values(KeyCase { "J", Qt::Key_J, 0x6a }, KeyCase { "K", Qt::Key_K, 0x6b },
        KeyCase { "L", Qt::Key_L, 0x6c }, KeyCase { "Digit", Qt::Key_5, 0x35 },
        KeyCase { "Space", Qt::Key_Space, 0x20 }, KeyCase { "Slash", Qt::Key_Slash, 0x2f },
        KeyCase { "LetterWithDiaeresis", Qt::Key_Adiaeresis, 0xe4 },
        KeyCase { "F1", Qt::Key_F1, 0xffbe }, KeyCase { "F12", Qt::Key_F12, 0xffc9 },
        KeyCase { "Escape", Qt::Key_Escape, 0xff1b },
        KeyCase { "PageDown", Qt::Key_PageDown, 0xff56 },
        KeyCase { "VolumeUpHasNone", Qt::Key_VolumeUp, 0 },
        KeyCase { "UnknownHasNone", Qt::Key_unknown, 0 }),
    caseName);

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
