// SPDX-License-Identifier: MIT
#pragma once

struct StartRequest;

/// Lets the window that a later start's request brings forward take the focus with the token
/// that the launcher handed that start: on Wayland, Qt activates the next window with the
/// activation token it finds in the environment, as it does with its own at the first start.
void useLauncherActivation(const StartRequest &request);
