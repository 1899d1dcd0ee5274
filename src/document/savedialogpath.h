// SPDX-License-Identifier: MIT
#pragma once

class QString;

/// Where the Save dialog starts for a suggested path: the path itself where its folder exists,
/// else its file name in the user's documents folder where that exists, else in the home
/// folder. A bare file name, as an untitled document suggests, goes to those folders too rather
/// than to the folder the program was started from.
QString saveDialogPath(const QString &suggested);
