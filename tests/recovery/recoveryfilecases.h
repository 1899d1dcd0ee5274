// SPDX-License-Identifier: MIT
// Recovery files as they may be found on disk: whole, incomplete, damaged or of a newer format,
// with what reading each one gives. The format's and the store's tests read the same files.
#pragma once

#include "fixtures.h"
#include "recovery/recoveryfile.h"

#include <ostream>
#include <vector>

/// Sections with a completed item and a separator in the Distractions.
inline FileSections sampleSections()
{
    return { { { 0, false, "a" }, { 1, true, "b" } }, { { 0, false, "t" } },
        "notes\n" + sectionSeparator() + "more" };
}

struct RecoveryFileCase
{
    const char *name;
    QByteArray bytes;
    RecoveryFile::Status status;
    /// A part of the reason it cannot be recovered, or of why it is incomplete.
    const char *reason;

    bool isRecoverable() const
    {
        return status == RecoveryFile::Status::Whole || status == RecoveryFile::Status::Incomplete;
    }

    friend void PrintTo(const RecoveryFileCase &c, std::ostream *out) { *out << c.name; }
};

/// Each found file names "/d" as its document's file, when it can be recovered.
inline std::vector<RecoveryFileCase> recoveryFileCases()
{
    using Status = RecoveryFile::Status;
    const QByteArray whole = encodeRecoveryFile("/d", {}, sampleSections());
    const QByteArray texts = encodeFile(sampleSections());
    const QByteArray document = documentFile("- a");
    const QByteArray version1 = "{\"quillfold-recovery\":1,\"path\":\"/d\"}\n";
    QByteArray altered = whole;
    altered[altered.size() - 1] = 'X';
    return {
        { "whole", whole, Status::Whole, "" },
        { "olderFormatWithoutChecksum", version1 + texts, Status::Whole, "" },
        { "cutShort", whole.chopped(3), Status::Incomplete, "ends after" },
        { "altered", altered, Status::Incomplete, "differ from what was written" },
        { "cutBeforeItsSections", whole.first(whole.indexOf('\n') + 3), Status::Damaged,
            "missing section separator" },
        { "newerFormat", "{\"quillfold-recovery\":3,\"path\":\"/d\",\"new\":1}\n" + texts,
            Status::Newer, "newer version" },
        { "documentFileWithSections", texts, Status::Damaged, "not a recovery file" },
        { "empty", "", Status::Damaged, "not a recovery file" },
        { "documentFile", document, Status::Damaged, "not a recovery file" },
        { "olderFormatWithoutSeparator", version1 + "- a", Status::Damaged,
            "missing section separator" },
        { "olderFormatNotUtf8", version1 + "\xff" + document, Status::Damaged, "not valid UTF-8" },
    };
}

inline std::string recoveryFileCaseName(const ::testing::TestParamInfo<RecoveryFileCase> &info)
{
    return info.param.name;
}
