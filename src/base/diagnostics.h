// SPDX-License-Identifier: MIT
#pragma once

class QString;

/// Writes one diagnostic line, followed by a line feed, to standard output.
void writeDiagnostic(const QString &line);
