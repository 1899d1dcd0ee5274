// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

/// Answers what a start can answer before the display is opened: --help and --version, and a
/// request that the running program takes, handed over with nothing but the socket. Gives the
/// exit code when the start is done; none when the application is to be made, as no program
/// runs, the handover failed and the user is to be told, or the command line holds options
/// that only the application knows (Qt's own, such as -platform) or a mistake.
std::optional<int> startWithoutDisplay(int argc, char *argv[]);
