// SPDX-License-Identifier: MIT
// The program that the desktop runs: a start whose request the running program takes ends here,
// before any Qt library is loaded, so that a hot key bound to `quillfold --pane todo` is
// answered at once; any other start runs the application.
#include "quickstart.h"

int main(int argc, char *argv[])
{
    const std::optional<HandoverResult> handover = handOverQuickly(argc, argv);
    if (handover == HandoverResult::Taken)
        return 0;
    return runApplication(argc, argv, handover.has_value());
}
