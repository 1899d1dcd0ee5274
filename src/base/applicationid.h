// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The application's id on the desktop, in reverse-DNS form: the name of its desktop entry,
/// the id it registers with the desktop portal, its icon's name and its AppStream id. Set once,
/// in the top CMakeLists.txt.
inline QString applicationId()
{
    return QStringLiteral(QUILLFOLD_APP_ID);
}
