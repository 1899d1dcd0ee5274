// SPDX-License-Identifier: MIT
#include "newday.h"

#include "content/carryover.h"
#include "content/content.h"
#include "document.h"
#include "documentcontroller.h"
#include "singleviewcontroller.h"
#include "singlewindowcontroller.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>
#include <utility>

NewDay::NewDay(DocumentController *controller, Today today, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_today(std::move(today))
{
    connect(m_controller, &DocumentController::documentOpened, this, [this](Document *document) {
        connect(document->window(), &SingleWindowController::newDayRequested, this,
            [this, document] { open(*document); });
    });
}

// The texts come in as a file's would, and the window shows them afresh, as after a revert.
// What was carried over exists nowhere else yet: the document is modified, so that closing it
// asks, and its recovery file keeps it.
Document *NewDay::open(const Document &document)
{
    const FileSections sections = carriedOver(document.content()->sections());
    Document *day = m_controller->openUntitledDocumentAndDisplay();
    Content *content = day->content();
    // Texts taken from an open document are refused only where they are larger than a file may
    // be; the new day then starts empty, and the open document keeps them.
    std::ignore = content->readFileData(encodeFile(sections));
    day->window()->viewController()->setRepresentedObject(content);
    if (sections != FileSections())
        content->doingString()->setModified(true);
    const QString name = m_today().toString(Qt::ISODate) + QStringLiteral(".quillfold");
    day->setProposedFilePath(
        document.filePath().isEmpty() ? name : QFileInfo(document.filePath()).dir().filePath(name));
    return day;
}
