// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "printers.h"
#include "recovery/recoveryfile.h"
#include "recoveryfilecases.h"

#include <gtest/gtest.h>

namespace {

TEST(RecoveryFileTest, AFileDecodesAsItWasEncoded)
{
    const FileFingerprint known { 154, 1765790000123456789, 0xfedcba9876543210,
        QByteArray(32, '\x5a') };
    const QString path = "/home/u/day “1”\n.quillfold";
    RecoveryFile file;
    ASSERT_TRUE(
        succeeded(decodeRecoveryFile(encodeRecoveryFile(path, known, sampleSections()), file)));
    EXPECT_EQ(file.status, RecoveryFile::Status::Whole);
    EXPECT_EQ(file.path, path);
    EXPECT_EQ(file.known, known);
    EXPECT_EQ(file.documentData, encodeFile(sampleSections()));
}

TEST(RecoveryFileTest, ASnapshotIsEncodedAsItsSections)
{
    const FileFingerprint known { 3, 4, 5, QByteArray(32, '\x01') };
    EXPECT_EQ(encodeRecoveryFile("/d", known, snapshotOf(sampleSections())),
        encodeRecoveryFile("/d", known, sampleSections()));
}

class RecoveryFileDecodeTest : public ::testing::TestWithParam<RecoveryFileCase>
{};

TEST_P(RecoveryFileDecodeTest, GivesTheStatusAndTheReason)
{
    const RecoveryFileCase &c = GetParam();
    RecoveryFile file;
    const Result<> read = decodeRecoveryFile(c.bytes, file);
    EXPECT_EQ(file.status, c.status);
    EXPECT_EQ(read.ok(), c.isRecoverable()) << read.error().toStdString();
    EXPECT_TRUE((read.error() + file.incompleteReason).contains(c.reason))
        << (read.error() + file.incompleteReason).toStdString();
    EXPECT_EQ(file.path, c.isRecoverable() ? "/d" : "");
    EXPECT_EQ(file.documentData.isEmpty(), !c.isRecoverable());
}

INSTANTIATE_TEST_SUITE_P(
    Found, RecoveryFileDecodeTest, ::testing::ValuesIn(recoveryFileCases()), recoveryFileCaseName);

} // namespace
