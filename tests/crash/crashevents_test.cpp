// SPDX-License-Identifier: MIT
#include "crash/crashevents.h"
#include "samplereport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Builds a crash report as text, turns it into a JSON event with crashEvent and checks the parts a
// server needs. The modules table holds both the module lines that go into the report and the ids
// expected from them, so images are matched to it by index and its order matters. One test
// compares the debug images, the other the stack frames, and the second also searches the whole
// event for folder names that must not get out.
struct Module
{
    const char *line;
    const char *codeId;
    const char *debugId;
};

// Debug ids worked out by hand: the first three fields of the UUID byte-swapped, a build id
// shorter than 16 bytes padded with zeros, a longer one cut.
const Module modules[] = {
    { "module 0x55d0c0de0000 69632 dcd7c46741d8c314355c3321939f8e48a7a6f351 quillfold",
        "dcd7c46741d8c314355c3321939f8e48a7a6f351", "67c4d7dc-d841-14c3-355c-3321939f8e48" },
    { "module 0x7f00c0de0000 1921024 0102030405060708 libc.so.6", "0102030405060708",
        "04030201-0605-0807-0000-000000000000" },
    { "module 0x7f00c0f00000 8192 00112233445566778899aabbccddeeff0123456789abcdef "
      "/home/alice/plugins/libplug.so",
        "00112233445566778899aabbccddeeff0123456789abcdef",
        "33221100-5544-7766-8899-aabbccddeeff" },
};

QByteArray report()
{
    // The four frames cover the forms a backtrace line can take here: a function with an offset,
    // an offset alone, a function alone, and a bare address.
    QByteArray text = sampleReportHead
        + "/home/alice/bin/quillfold(crashHere+0x1a)[0x55d0c0de1234]\n"
          "/lib/x86_64-linux-gnu/libc.so.6(+0x271ca)[0x7f00c0de5678]\n"
          "/home/alice/bin/quillfold(_ZN9Quillfold3runEv)[0x55d0c0de2000]\n"
          "[0x7f00c0f00010]\n"
          "modules\n";
    for (const Module &module : modules)
        text += QByteArray(module.line) + '\n';
    // A dash stands where the build id would be. This module must give no debug image, which is
    // why the image count equals the size of the table.
    return text + "module 0x7ffd00000000 8192 - linux-gate.so.1\n";
}

TEST(CrashEventsTest, ModulesBecomeDebugImagesWithDerivedIds)
{
    const QJsonObject event = crashEvent(report());
    const QJsonArray images = event["debug_meta"]["images"].toArray();
    ASSERT_EQ(images.size(), qsizetype(std::size(modules)));
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QJsonObject image = images.at(i).toObject();
        // Splitting at spaces gives the keyword, address, size, build id and name, in that order.
        // The address is compared as text, the size as a decimal number.
        const QList<QByteArray> fields = QByteArray(modules[i].line).split(' ');
        EXPECT_EQ(image.value("type").toString(), "elf");
        EXPECT_EQ(image.value("image_addr").toString(), fields.at(1));
        EXPECT_EQ(image.value("image_size").toInteger(), fields.at(2).toLongLong());
        EXPECT_EQ(image.value("code_id").toString(), modules[i].codeId);
        EXPECT_EQ(image.value("debug_id").toString(), modules[i].debugId) << modules[i].line;
    }
    EXPECT_EQ(images.at(0)["code_file"].toString(), "quillfold");
    // The report gives this module with its full path; only the file name may remain.
    EXPECT_EQ(images.at(2)["code_file"].toString(), "libplug.so");
}

TEST(CrashEventsTest, FramesStartAtTheFaultWithCleanNamesAndNoFolders)
{
    const QJsonObject event = crashEvent(report());
    const QJsonObject exception = event.value("exception")["values"].toArray().at(0).toObject();
    EXPECT_EQ(exception["mechanism"]["type"].toString(), "signalhandler");
    // The default of true makes a missing field fail as well.
    EXPECT_FALSE(exception["mechanism"]["handled"].toBool(true));
    EXPECT_TRUE(exception["mechanism"]["synthetic"].toBool());
    EXPECT_EQ(exception["mechanism"]["meta"]["signal"]["name"].toString(), "SIGSEGV");
    const QJsonObject stacktrace = exception.value("stacktrace").toObject();
    // The faulting frame holds the address of the instruction itself, the others hold return
    // addresses. This value tells the server to adjust all but the faulting one.
    EXPECT_EQ(stacktrace.value("instruction_addr_adjustment").toString(), "all_but_first");
    const QJsonArray frames = stacktrace.value("frames").toArray();
    ASSERT_EQ(frames.size(), 4);
    // The event lists the frames in reverse, so the fault comes last. The bare address has no
    // package even though it lies inside libplug.so, because its backtrace line names no file.
    const struct
    {
        const char *address;
        const char *package;
        const char *function;
    } expected[] = {
        { "0x7f00c0f00010", "", "" },
        { "0x55d0c0de2000", "quillfold", "_ZN9Quillfold3runEv" },
        { "0x7f00c0de5678", "libc.so.6", "" },
        { "0x55d0c0de1234", "quillfold", "crashHere" },
    };
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames.at(i)["instruction_addr"].toString(), expected[i].address);
        EXPECT_EQ(frames.at(i)["package"].toString(), expected[i].package);
        EXPECT_EQ(frames.at(i)["function"].toString(), expected[i].function);
    }
    // Searching the serialized event finds a leak under any key, not just in the fields checked
    // above.
    const QByteArray json = QJsonDocument(event).toJson();
    for (const char *folder : { "alice", "/lib", "x86_64-linux-gnu", "plugins", "+0x" })
        EXPECT_FALSE(json.contains(folder)) << folder << json.constData();
}

} // namespace
