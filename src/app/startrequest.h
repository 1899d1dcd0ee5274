// SPDX-License-Identifier: MIT
#pragma once

#include "document/pane.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class QProcessEnvironment;

/// What one start of the program asks for: files to open, and a pane to bring forward. A
/// second start hands it to the running program.
struct StartRequest
{
    /// Absolute paths.
    QStringList files;
    std::optional<Pane> pane = std::nullopt;
    /// What the launcher handed the start so that the window it brings forward may take the
    /// focus: a Wayland activation token, and an X11 startup notification id. Empty when none.
    QString activationToken = {};
    QString startupId = {};
    /// Every window stays hidden, as at login: the hot keys and a later start bring them
    /// forward. A later start that asks for nothing else brings nothing forward.
    bool hidden = false;

    friend bool operator==(const StartRequest &, const StartRequest &) = default;
};

/// The request as a message to the running program: a small JSON object.
QByteArray encodeStartRequest(const StartRequest &request);

/// The request of a message; none for a message that is not one, or names a relative path.
/// Members it does not know are left aside: a later version may add some, and an earlier one
/// still takes the request.
std::optional<StartRequest> decodeStartRequest(const QByteArray &message);

/// The request with the activation token and the startup id that the launcher put in the
/// environment (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID).
StartRequest withLauncherTokens(StartRequest request, const QProcessEnvironment &environment);
