// SPDX-License-Identifier: MIT
#pragma once

class QString;

/// Writes one diagnostic line, followed by a line feed, to standard output, unless standard
/// output is the systemd journal: a line a key press would be too many there.
void writeDiagnostic(const QString &line);

/// Whether the file descriptor is the stream that systemd connected to the journal, which it
/// names in JOURNAL_STREAM as "DEVICE:INODE". A descendant that inherits the variable but writes
/// elsewhere, to a terminal, a pipe or a file, does not match it.
bool isJournalStream(int fd);
