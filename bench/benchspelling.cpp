// SPDX-License-Identifier: MIT
#include "benchspelling.h"

#include "spelling/spellchecker.h"

#include <QTest>

void loadSpelling(SpellChecker &checker)
{
    checker.load();
    const bool loaded
        = QTest::qWaitFor([&] { return checker.state() != SpellChecker::State::Loading; }, 60000);
    if (!loaded || checker.state() != SpellChecker::State::Ready)
        qFatal("no spelling dictionary could be loaded; scripts/setup bench installs one");
}
