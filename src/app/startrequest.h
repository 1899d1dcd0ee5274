// SPDX-License-Identifier: MIT
#pragma once

#include "document/pane.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

/// What one start of the program asks for: files to open, and a pane to bring forward. A
/// second start hands it to the running program.
struct StartRequest
{
    /// Absolute paths.
    QStringList files;
    std::optional<Pane> pane = std::nullopt;

    friend bool operator==(const StartRequest &, const StartRequest &) = default;
};

/// The request as a message to the running program: a small JSON object.
QByteArray encodeStartRequest(const StartRequest &request);

/// The request of a message; none for a message that is not one, or names a relative path.
std::optional<StartRequest> decodeStartRequest(const QByteArray &message);
