// SPDX-License-Identifier: MIT
#pragma once

#include "handover.h"

#include <optional>
#include <string>
#include <vector>

// The launcher's start, before any Qt library is loaded: the commonest command lines (a
// desktop's key binding runs `quillfold --pane todo`, a file manager `quillfold FILE`) are
// handed to the running program at once; any other, or a request that no program takes, goes
// to the application.

/// The request of a command line (without the program's name) that holds only files and a
/// pane (`--pane NAME` or `--pane=NAME`), file names made absolute against the working folder;
/// none for any other option, which the application reads.
std::optional<HandoverRequest> quickRequest(
    const std::vector<std::string> &arguments, const std::string &workingFolder);

/// Hands the command line's request, with the launcher's tokens from the environment, to the
/// running program in the user's runtime folder, and gives what became of it; none when the
/// command line, or a start without a runtime folder, is the application's.
std::optional<HandoverResult> handOverQuickly(int argc, char *argv[]);

/// Loads the application and runs it with the command line, giving its exit code. `triedHandover`
/// tells it that the launcher has already tried to hand the command line's request over.
int runApplication(int argc, char *argv[], bool triedHandover);
