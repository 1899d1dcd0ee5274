// SPDX-License-Identifier: MIT
#pragma once

class DesktopNotification;
class QString;

/// Says "Time's up" for a task: in a message over the window in front, and in a desktop
/// notification, which reaches the user where the message may not be seen at once (on another
/// workspace, or behind a full-screen window). Both name the task, with the note where there is
/// one, and offer "5 More Minutes" beside OK. Returns when the message is dismissed, or the
/// notification's button pressed: true when the user asked for five more minutes.
bool askTimesUp(
    DesktopNotification &notification, const QString &itemName, const QString &note = {});
