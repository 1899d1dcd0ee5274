// SPDX-License-Identifier: MIT
// Reading gzip as an HTTP server does, for tests of what the crash reporter sends.
#pragma once

#include <QByteArray>

#include <optional>
#include <zlib.h>

/// The data of a gzip stream that holds exactly one whole member and nothing after it; none
/// when it is no such stream.
inline std::optional<QByteArray> gunzip(const QByteArray &member)
{
    z_stream stream {};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(member.constData()));
    stream.avail_in = uInt(member.size());
    QByteArray data;
    int result = Z_OK;
    while (result == Z_OK) {
        char buffer[16384];
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        data.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional(data) : std::nullopt;
}
