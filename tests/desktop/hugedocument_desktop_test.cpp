// SPDX-License-Identifier: MIT
// The real program does not stall with a document as large as a user's may grow: a typed key
// reaches the recovery file, and a termination signal ends the program with the key kept.
#include "desktopsession.h"
#include "desktoptest.h"
#include "fixtures.h"
#include "hugedocuments.h"

#include "base/readwholefile.h"
#include "recovery/recoveryfile.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

constexpr int tallParagraphs = 170000;
constexpr qsizetype longLineBytes = 1024 * 1024;

// The sanitized debug build, on a machine that other work shares, takes seconds for what a
// release build does in milliseconds: opening megabytes, laying out the 1 MiB line at the first
// paints, writing 9 MB of recovery file on its thread. The deadlines, and the session's own for
// the exit, catch a program that stalls (before this layout, the key reached the file after 12
// minutes) or does not end; how fast it is, the benchmarks measure.
constexpr int windowDeadlineMs = 60000;
constexpr int recoveryDeadlineMs = 30000;

const QString documentName = QStringLiteral("huge.quillfold");

struct HugeDocument
{
    const char *name;
    FileSections (*sections)();
    // The keys that take the caret to where the typed text goes.
    QStringList caretKeys;
    // What typing the text there makes of the sections.
    void (*insert)(FileSections &sections, const QString &text);

    friend void PrintTo(const HugeDocument &document, std::ostream *os) { *os << document.name; }
};

// The bytes of the one recovery file, or nothing while there is none or more than one.
QByteArray recoveryFile(const DesktopSession &session)
{
    const QStringList files = session.recoveryFiles();
    if (files.size() != 1)
        return {};
    const Result<QByteArray> bytes = readWholeFile(files.first());
    return bytes.ok() ? bytes.value() : QByteArray();
}

// The document in the one recovery file, when that file is whole, or nothing.
QByteArray recoveredDocument(const DesktopSession &session)
{
    RecoveryFile file;
    if (!decodeRecoveryFile(recoveryFile(session), file).ok()
        || file.status != RecoveryFile::Status::Whole)
        return {};
    return file.documentData;
}

// Says what the recovery folder holds and where its document first differs from the expected
// one, without printing megabytes of text.
std::string describeRecovery(const DesktopSession &session, const QByteArray &expected)
{
    const QByteArray recovered = recoveredDocument(session);
    const qsizetype at
        = std::mismatch(recovered.cbegin(), recovered.cend(), expected.cbegin(), expected.cend())
              .first
        - recovered.cbegin();
    return QStringLiteral("recovery files: %1; the recovered document of %2 bytes has \"%3\" at "
                          "byte %4, where the expected one of %5 bytes has \"%6\"")
        .arg(session.recoveryFiles().join(u' '))
        .arg(recovered.size())
        .arg(QString::fromUtf8(recovered.mid(at, 20)))
        .arg(at)
        .arg(expected.size())
        .arg(QString::fromUtf8(expected.mid(at, 20)))
        .toStdString();
}

using HugeDocumentDesktop = DesktopTestWithParam<HugeDocument>;

TEST_P(HugeDocumentDesktop, ATypedKeyIsKeptAndATerminationEndsTheProgram)
{
    const HugeDocument document = GetParam();
    DesktopSession session;
    FileSections sections = document.sections();
    const QByteArray original = encodeFile(sections);
    const QString path = writeFile(session.home().filePath(documentName), original);

    session.start({ path });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !session.visibleWindows(documentName).isEmpty(); }, windowDeadlineMs))
        << "no window within " << windowDeadlineMs << " ms";
    session.activateWindow(documentName);
    session.keys(document.caretKeys);
    document.insert(sections, "x");
    const QByteArray typed = encodeFile(sections);
    session.type("x");
    // The document follows the file's header line; decoding it all at each look would be slow.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return recoveryFile(session).endsWith(typed); }, recoveryDeadlineMs))
        << "the key is not in the recovery file within " << recoveryDeadlineMs << " ms; "
        << describeRecovery(session, typed);

    session.sendSignal(SIGTERM);
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(recoveredDocument(session) == typed) << describeRecovery(session, typed);
    const Result<QByteArray> onDisk = readWholeFile(path);
    ASSERT_TRUE(onDisk.ok()) << onDisk.error().toStdString();
    EXPECT_TRUE(onDisk.value() == original) << "the document's file changed without a save";
}

INSTANTIATE_TEST_SUITE_P(Documents, HugeDocumentDesktop,
    ::testing::Values(
        HugeDocument { "TallDistractions", [] { return tallDistractions(tallParagraphs); },
            { "ctrl+3", "ctrl+End" },
            [](FileSections &sections, const QString &text) { sections.distractions += text; } },
        HugeDocument { "LongDoingLine", [] { return longDoingLine(longLineBytes); },
            { "ctrl+1", "ctrl+End" },
            [](FileSections &sections, const QString &text) {
                sections.doing.last().text += text;
            } },
        HugeDocument { "LongDoingWord", [] { return longDoingWord(longLineBytes); },
            { "ctrl+1", "ctrl+End" },
            [](FileSections &sections, const QString &text) {
                sections.doing.last().text += text;
            } }),
    [](const ::testing::TestParamInfo<HugeDocument> &info) {
        return std::string(info.param.name);
    });

} // namespace
