// SPDX-License-Identifier: MIT
#pragma once

#include "filecodec.h"
#include "linemirror.h"

/// The three pane documents at one moment, as the chunks of their line mirrors: taken on the GUI
/// thread in next to no time, and turned into file sections on any thread.
struct ContentSnapshot
{
    LineMirror::Chunks doing;
    LineMirror::Chunks todo;
    LineMirror::Chunks distractions;

    /// Appends the file bytes of these lines to `bytes`: a final empty line of a list is no item,
    /// and the Distractions lines are joined with line feeds. The Distractions are encoded line
    /// by line, never held whole as text.
    void appendFileData(QByteArray &bytes) const;
};
