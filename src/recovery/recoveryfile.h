// SPDX-License-Identifier: MIT
#pragma once

#include "base/filefingerprint.h"
#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct ContentSnapshot;
struct FileSections;

/// What a recovery file holds: the path of the document's file (empty for an untitled one),
/// what was known of that file when the unsaved edits were made, and the document's three
/// texts in the document file format.
///
/// On disk it is a header line, a JSON object that names the format's version, the path, the
/// known file and the length and SHA-256 of the texts, followed by the texts.
struct RecoveryFile
{
    /// Whether the file could be read, and whether it holds all it was written with.
    enum class Status { Whole, Incomplete, Newer, Damaged };

    QString path;
    FileFingerprint known;
    QByteArray documentData;
    Status status = Status::Whole;
    /// What is missing from an incomplete file.
    QString incompleteReason;
};

/// The bytes of a recovery file of the sections.
QByteArray encodeRecoveryFile(
    const QString &path, const FileFingerprint &known, const FileSections &sections);

/// The bytes of a recovery file of a snapshot's texts, which are never copied to put the header
/// in front of them; none when the texts are larger than a document file may be, as such a
/// file could not be read back.
std::optional<QByteArray> encodeRecoveryFile(
    const QString &path, const FileFingerprint &known, const ContentSnapshot &snapshot);

/// Reads a recovery file's bytes into `file`. Fails with the reason when they cannot be
/// recovered, and `file`'s status then tells whether they are damaged or of a newer format; an
/// incomplete file is read, with the reason why in `incompleteReason`.
Result<> decodeRecoveryFile(QByteArrayView bytes, RecoveryFile &file);
