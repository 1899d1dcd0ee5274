// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

/// A document file of about `size` bytes: 2,000 Doing tasks at mixed levels, 2,000 Todo items
/// and Distractions for the rest.
QByteArray generatedDocument(qsizetype size);

/// A document file whose Doing text is about `size` bytes of tasks at mixed levels, every
/// third one completed.
QByteArray doingDocument(qsizetype size);
