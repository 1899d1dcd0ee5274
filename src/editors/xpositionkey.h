// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class QKeyEvent;

/// The platforms whose native key codes name the key in the X position of the keyboard.
enum class KeyCodePlatform { MacOS, Windows, X11 };

/// The platform this program was built for.
KeyCodePlatform currentKeyCodePlatform();

/// Whether a key is the one in the X position of the keyboard, whatever letter the layout
/// gives it: macOS virtual key 7, Windows scan code 0x2D, X11 (and Wayland) key code 53. An
/// event without a native scan code (made by a program, not a keyboard) is matched by its
/// letter X.
bool isXPositionKey(const QKeyEvent &event, KeyCodePlatform platform = currentKeyCodePlatform());
