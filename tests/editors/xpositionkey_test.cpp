// SPDX-License-Identifier: MIT
#include "editors/xpositionkey.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Checks isXPositionKey with the platform passed in, so the rules of all three run on any machine.
// The macOS cases are decided by the virtual key, the Windows and X11 ones by the scan code, and
// the letter counts only when both codes are 0.
TEST(XPositionKey, IsTheKeyInTheXPositionOnEachPlatform)
{
    using enum KeyCodePlatform;
    const struct
    {
        KeyCodePlatform platform;
        Qt::Key key;
        // The same number means different keys: 53 is 0x35, the X position on X11 but the "/" key
        // on Windows. On macOS, virtual key 0 with a nonzero scan code is still a physical key.
        quint32 scanCode;
        quint32 virtualKey;
        bool matches;
    } keys[] = {
        { MacOS, Qt::Key_X, 1, 7, true }, // macOS: a stand-in scan code, virtual key 7
        { MacOS, Qt::Key_Q, 1, 7, true },
        { MacOS, Qt::Key_X, 1, 0, false }, // virtual key 0 is the A position
        { MacOS, Qt::Key_X, 53, 0x35, false },
        { Windows, Qt::Key_X, 0x2D, 0x58, true },
        { Windows, Qt::Key_Q, 0x2D, 0x51, true },
        { Windows, Qt::Key_Slash, 0x35, 0xBF, false }, // 0x35 is the "/" key
        { Windows, Qt::Key_X, 0x35, 0x58, false },
        { X11, Qt::Key_X, 53, 0x78, true },
        { X11, Qt::Key_Q, 53, 0x71, true },
        { X11, Qt::Key_X, 56, 0x78, false },
        { X11, Qt::Key_X, 0x2D, 0x78, false },
        { MacOS, Qt::Key_X, 0, 0, true }, // made by a program: the letter counts
        { Windows, Qt::Key_X, 0, 0, true },
        { X11, Qt::Key_X, 0, 0, true },
        { X11, Qt::Key_Y, 0, 0, false },
    };
    for (const auto &k : keys) {
        const QKeyEvent event(QEvent::KeyPress, k.key, Qt::ControlModifier | Qt::ShiftModifier,
            k.scanCode, k.virtualKey, 0);
        EXPECT_EQ(isXPositionKey(event, k.platform), k.matches)
            << int(k.platform) << " " << k.key << " " << k.scanCode << " " << k.virtualKey;
    }
}

} // namespace
