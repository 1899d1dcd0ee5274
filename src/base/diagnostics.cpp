// SPDX-License-Identifier: MIT
#include "diagnostics.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

// Encodes the line as UTF-8 and passes it with its line feed to one fwrite() call.
void writeDiagnostic(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}
