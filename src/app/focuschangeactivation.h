// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QVersionNumber;

/// Whether Qt asks the compositor to activate the focus window at every change of the focused
/// widget, as its Wayland plugin did before Qt 6.5.
bool qtActivatesOnFocusChange(const QString &platformName, const QVersionNumber &qtVersion);

/// Stops the running Qt from asking for activation at every focus change, where it does.
void stopActivationOnFocusChange();
