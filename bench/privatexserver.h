// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// A private X server with a window manager, which scripts/xserver starts with its state in a
/// folder and stops with this object.
class PrivateXServer
{
public:
    explicit PrivateXServer(const QString &stateFolder);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    /// The display (":N"), or an empty string when none could be started.
    QString display() const { return m_display; }

private:
    QString m_stateFolder;
    QString m_display;
};
