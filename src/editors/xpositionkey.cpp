// SPDX-License-Identifier: MIT
#include "xpositionkey.h"

#include <QKeyEvent>

KeyCodePlatform currentKeyCodePlatform()
{
#if defined(Q_OS_MACOS)
    return KeyCodePlatform::MacOS;
#elif defined(Q_OS_WIN)
    return KeyCodePlatform::Windows;
#else
    return KeyCodePlatform::X11;
#endif
}

// macOS gives every key the same stand-in scan code and names it by its virtual key; Windows
// and X11 name it by the scan code.
bool isXPositionKey(const QKeyEvent &event, KeyCodePlatform platform)
{
    if (event.nativeScanCode() == 0)
        return event.key() == Qt::Key_X;
    switch (platform) {
    case KeyCodePlatform::MacOS:
        return event.nativeVirtualKey() == 7;
    case KeyCodePlatform::Windows:
        return event.nativeScanCode() == 0x2D;
    case KeyCodePlatform::X11:
        break;
    }
    return event.nativeScanCode() == 53;
}
