// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

/// The gzip member (RFC 1952) holding data, as an HTTP body with Content-Encoding: gzip wants
/// it; empty when zlib fails. qCompress is no substitute: it writes zlib's own format behind a
/// length prefix of its own.
QByteArray gzipCompressed(const QByteArray &data);
