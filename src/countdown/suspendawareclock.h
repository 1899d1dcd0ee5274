// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

/// Milliseconds since an arbitrary start on a clock that never goes back and that goes on
/// counting while the machine sleeps, so that a deadline on it is a deadline on the wall clock.
qint64 suspendAwareMilliseconds();
