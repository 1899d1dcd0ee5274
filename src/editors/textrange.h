// SPDX-License-Identifier: MIT
#pragma once

/// A stretch of a pane text: where it starts and how long it is, in UTF-16 units.
struct TextRange
{
    int location = 0;
    int length = 0;

    friend bool operator==(const TextRange &, const TextRange &) = default;
};
