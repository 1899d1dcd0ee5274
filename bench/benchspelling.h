// SPDX-License-Identifier: MIT
#pragma once

class SpellChecker;

/// Loads the checker's dictionary and waits for it; a checker without one ends the run, as
/// nothing measured with it would be the cost of checking.
void loadSpelling(SpellChecker &checker);
