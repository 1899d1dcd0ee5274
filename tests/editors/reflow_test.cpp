// SPDX-License-Identifier: MIT
#include "editors/reflow.h"

#include <gtest/gtest.h>

namespace {

using Indents = QList<std::optional<qreal>>;

// Runs reflowIndents over small lists of lines and compares the one result it gives for each line.
// An empty optional is not the same as 0.0: a lone { 0, true } gives 0.0, while the { 0 } before
// two lines at 45 gives none.
TEST(Reflow, RepairsLevels)
{
    const struct
    {
        QList<ReflowLine> lines;
        Indents indents;
    } cases[] = {
        { { { 0 }, { 45 }, { 45 } }, { {}, 15.0, 15.0 } },
        { { { 0 }, { 15 }, { 30 } }, { {}, {}, 15.0 } },
        { { { 30 }, { 0 } }, { 15.0, 15.0 } },
        { { { 0 }, { 15 }, { 0, true }, { 45 }, { 0, true } }, { {}, {}, {}, 15.0, 0.0 } },
        { { { 30 } }, { 0.0 } },
        { { { 0, true } }, { 0.0 } },
        { { { 0 }, { 22.5 }, { 60 } }, { {}, 15.0, 15.0 } },
        { { { 0 }, { 15 }, { 22.5 }, { 0 } }, { {}, {}, {}, 22.5 } },
        { { { 45, true }, { 30 }, { 0 } }, { {}, 15.0, 15.0 } },
        { {}, {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(reflowIndents(c.lines), c.indents);
}

} // namespace
