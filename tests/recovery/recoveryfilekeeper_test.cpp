// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "fixtures.h"
#include "printers.h"
#include "recovery/recoveryfile.h"
#include "recovery/recoveryfilekeeper.h"
#include "recovery/recoveryfilestore.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// A document as its keeper sees it: its texts and what it tells of itself.
class RecoveryFileKeeperTest : public ::testing::Test
{
protected:
    void type(const QString &text)
    {
        QTextCursor(content.todoString()).insertText(text);
        state.modified = true;
    }

    // The document's bytes in its recovery file, once the store has written them.
    QByteArray kept()
    {
        store.waitForWrites();
        RecoveryFile file;
        if (keeper.id().isEmpty() || !store.read(keeper.id(), file).ok())
            return {};
        return file.documentData;
    }

    QTemporaryDir dir;
    RecoveryFileStore store { dir.filePath("recovery") };
    Content content { "", "", "" };
    RecoveryFileKeeper::DocumentState state { false, "/home/u/day.quillfold", {} };
    RecoveryFileKeeper keeper { &store, &content, [this] { return state; } };
};

TEST_F(RecoveryFileKeeperTest, AnEditIsWrittenWithinTheDelayAndADiscardRemovesIt)
{
    type("x");
    EXPECT_TRUE(store.ids().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return kept() == documentFile("", "x"); }, RecoveryFileKeeper::writeDelayMs + 3000));
    RecoveryFile file;
    ASSERT_TRUE(succeeded(store.read(keeper.id(), file)));
    EXPECT_EQ(file.path, "/home/u/day.quillfold");
    keeper.discard();
    store.waitForWrites();
    EXPECT_TRUE(store.ids().isEmpty());
    EXPECT_FALSE(keeper.hasUnkeptEdits());
}

TEST_F(RecoveryFileKeeperTest, AWriteOfAnUnmodifiedDocumentRemovesItsFile)
{
    type("x");
    keeper.write();
    EXPECT_EQ(kept(), documentFile("", "x"));
    // Saved elsewhere: the edit is no longer unsaved.
    state.modified = false;
    keeper.noteEdit();
    keeper.write();
    store.waitForWrites();
    EXPECT_TRUE(store.ids().isEmpty());
}

TEST_F(RecoveryFileKeeperTest, AnEditAfterADiscardIsKeptAgain)
{
    type("x");
    keeper.write();
    keeper.discard();
    EXPECT_FALSE(keeper.hasUnkeptEdits());
    type("y");
    keeper.write();
    EXPECT_EQ(kept(), documentFile("", "yx"));
}

TEST_F(RecoveryFileKeeperTest, ARecoveredDocumentKeepsTheFileItCameFrom)
{
    store.write("recovered", "/d", {}, snapshotOf({}));
    store.waitForWrites();
    keeper.setId("recovered");
    type("z");
    keeper.write();
    EXPECT_EQ(kept(), documentFile("", "z"));
    EXPECT_EQ(store.ids(), QStringList { "recovered" });
}

} // namespace
