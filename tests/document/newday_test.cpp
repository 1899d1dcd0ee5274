// SPDX-License-Identifier: MIT
#include "document/newday.h"

#include "content/content.h"
#include "document/document.h"
#include "document/documentcontroller.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/textview.h"
#include "fakeprompts.h"
#include "fixtures.h"
#include "printers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

class NewDayTest : public ::testing::Test
{
protected:
    QByteArray read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // Chooses File > New Day in the document's window, as the menu does, and gives the
    // document it opens.
    Document *chooseNewDay(Document *document)
    {
        const qsizetype before = controller.documents().size();
        document->window()->findChild<QAction *>("newDayAction")->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller.documents().size() > before; }))
            << "New Day opened no document";
        return controller.documents().size() > before ? controller.documents().last() : nullptr;
    }

    QTemporaryDir dir;
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    DataHome dataHome { dir.path() };
    FakePrompts prompts;
    DocumentController controller { &settings, &prompts };
    NewDay newDay { &controller, [] { return QDate(2026, 12, 18); } };
};

TEST_F(NewDayTest, OpensWhatIsStillOpenInANewDocumentAndLeavesTheDayAsItWas)
{
    const QByteArray bytes = documentFile("- Report\n    - ~~Figures~~\n    - Summary\n- ~~Call~~",
        "Passport\n~~Stamps~~", "train times");
    ASSERT_TRUE(QDir(dir.path()).mkpath("days"));
    const QString path = writeFile(dir.filePath("days/2026-12-17.quillfold"), bytes);
    Document *day = controller.openDocument(path);
    ASSERT_NE(day, nullptr);

    Document *next = chooseNewDay(day);
    ASSERT_NE(next, nullptr);
    const QByteArray carried = documentFile("- Report\n    - Summary", "Passport", "");
    EXPECT_EQ(next->content()->fileData(), carried);
    EXPECT_EQ(next->filePath(), QString());
    EXPECT_TRUE(next->window()->isVisible());
    // What was carried over is there only: closing asks, and undo does not take it away.
    EXPECT_TRUE(next->isModified());
    Content *content = next->content();
    for (const QTextDocument *pane :
        { content->doingString(), content->todoString(), content->distractionsString() })
        EXPECT_FALSE(pane->isUndoAvailable());
    SingleViewController *view = next->window()->viewController();
    EXPECT_EQ(view->textView(Pane::Doing)->document(), content->doingString());
    EXPECT_EQ(view->textView(Pane::Todo)->document()->toPlainText(), "Passport");

    EXPECT_EQ(day->content()->fileData(), bytes);
    EXPECT_FALSE(day->isModified());

    prompts.fileToSave = dir.filePath("days/2026-12-18.quillfold");
    ASSERT_TRUE(controller.saveDocument(next));
    EXPECT_EQ(prompts.suggestedPaths, QStringList { prompts.fileToSave });
    EXPECT_EQ(read(prompts.fileToSave), carried);
    EXPECT_EQ(read(path), bytes);
}

TEST_F(NewDayTest, AfterAnUntitledDaySaveProposesTheDateAlone)
{
    Document *day = controller.openUntitledDocumentAndDisplay();
    Document *next = newDay.open(*day);
    EXPECT_EQ(next->content()->fileData(), documentFile("", "", ""));
    // Nothing was carried over, so there is nothing to lose.
    EXPECT_FALSE(next->isModified());
    EXPECT_FALSE(controller.saveDocument(next));
    // In the folder where the Save dialog starts for a document that has none.
    ASSERT_EQ(prompts.suggestedPaths.size(), 1);
    EXPECT_TRUE(QFileInfo(prompts.suggestedPaths.first()).isAbsolute());
    EXPECT_EQ(QFileInfo(prompts.suggestedPaths.first()).fileName(), "2026-12-18.quillfold");
}

} // namespace
