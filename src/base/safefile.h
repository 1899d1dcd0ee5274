// SPDX-License-Identifier: MIT
#pragma once

#include "result.h"

#include <QByteArray>
#include <QFileDevice>

/// Replaces the file at `path` with `bytes`, or leaves it whole, keeping what the file was: its
/// permissions, owner, group, extended attributes (access control lists among them) and other
/// names (hard links). A link at `path` is written through to the file it names.
///
/// The bytes go to a temporary file beside it, ".NAME.XXXXXX.quillfold-save" (X a random letter
/// or digit), which takes the old file's attributes, is synced to storage, and only then takes
/// the file's place; the folder is synced after. Where a new file could not be what the old one
/// was (other names lead to it, its owner, group or an extended attribute cannot be given to a
/// new file, or its folder takes no new file), the bytes are written over the file itself: its
/// old bytes are first copied aside and synced, as "NAME.XXXXXX.quillfold-backup" beside it or,
/// where its folder refuses, in the folder "save-backups" under the application's cache folder,
/// and the copy is removed once the new bytes are on storage.
///
/// A failure gives its reason in words for the user. After a failure the
/// old file is whole and no temporary file is left; should a failed write in place not be undone,
/// the reason names the copy that holds the old bytes. A new file gets `permissions` when given
/// (set before any byte is written), else the usual ones. On systems other than Unix, QSaveFile
/// makes the temporary file and renames it, and only the permissions are kept.
Result<> writeFileSafely(
    const QString &path, QByteArrayView bytes, QFileDevice::Permissions permissions = {});

/// Removes what saves of the file at `path` that were cut short (the program killed or the
/// power lost before the rename) left in its folder: temporary files named as above, if they
/// are regular files of this user. Copies of old bytes are left, since they may be all that is
/// left of a file's text.
void removeLeftoverTemporaryFiles(const QString &path);
