// SPDX-License-Identifier: MIT
#include "content/contentsnapshot.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct SnapshotCase
{
    const char *name;
    ContentSnapshot snapshot;
    FileSections sections;
};

class ContentSnapshotTest : public ::testing::TestWithParam<SnapshotCase>
{};

// The snapshot's bytes are those of the file of its sections, after what the buffer held.
TEST_P(ContentSnapshotTest, AppendsTheFileOfItsLines)
{
    QByteArray bytes = "before";
    GetParam().snapshot.appendFileData(bytes);
    EXPECT_EQ(bytes, "before" + encodeFile(GetParam().sections));
}

const ListItem a { 0, false, "a" };
const ListItem b { 1, true, "b" };
const ListItem c { 2, false, "c" };
const ListItem blank { 0, false, "" };

INSTANTIATE_TEST_SUITE_P(Snapshots, ContentSnapshotTest,
    ::testing::Values(SnapshotCase { "Empty", {}, {} },
        SnapshotCase { "AFinalEmptyItemIsNone", { { { a, blank } }, { { a, blank } }, {} },
            { { a }, { a }, {} } },
        SnapshotCase { "OnlyTheFinalEmptyItemGoes", { { { blank, a, blank, blank } }, {}, {} },
            { { blank, a, blank }, {}, {} } },
        SnapshotCase { "AnEmptyItemInALaterChunkIsTheFinalOne",
            { { { a }, { b }, { blank } }, { { a }, {}, { blank } }, {} },
            { { a, b }, { a }, {} } },
        SnapshotCase { "ItemsOfEveryChunkInOrder", { { { a, b }, {}, { c } }, {}, {} },
            { { a, b, c }, {}, {} } },
        SnapshotCase { "DistractionsLinesJoinedAcrossChunks",
            { {}, {}, { { { 0, false, "one" }, { 0, false, "two" } }, { { 0, false, "three" } } } },
            { {}, {}, "one\ntwo\nthree" } },
        SnapshotCase { "DistractionsKeepTheirEmptyLines",
            { {}, {}, { { blank, { 0, false, "x" } }, { blank } } }, { {}, {}, "\nx\n" } },
        SnapshotCase { "ALoneSurrogateAsTheCodecWritesIt",
            { { { { 0, false, QString(QChar(0xd800)) } } }, {},
                { { { 0, false, QString(QChar(0xdc00)) + "é" } } } },
            { { { 0, false, QString(QChar(0xd800)) } }, {}, QString(QChar(0xdc00)) + "é" } }),
    caseName);

} // namespace
