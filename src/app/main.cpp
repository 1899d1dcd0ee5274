// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "editors/doingtextview.h"
#include "editors/todotextview.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSplitter>

namespace {

// Reads FILE into the content; an unreadable or refused file is reported and leaves it empty.
void readFile(Content &content, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(nullptr, QObject::tr("Quillfold"),
            QObject::tr("Could not open “%1”: %2").arg(path, file.errorString()));
        return;
    }
    const ReadResult result = content.readFileData(file.readAll());
    if (!result.ok())
        QMessageBox::warning(nullptr, QObject::tr("Quillfold"),
            QObject::tr("Could not open “%1”: %2").arg(path, result.error));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfold"));

    Content content { QString(), QString(), QString() };
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        readFile(content, arguments.at(1));

    QSplitter window;
    const QList<std::pair<TextView *, QTextDocument *>> panes = {
        { new DoingTextView(&window), content.doingString() },
        { new TodoTextView(&window), content.todoString() },
        { new TextView(&window), content.distractionsString() },
    };
    for (const auto &[pane, document] : panes) {
        pane->attachDocument(document);
        QObject::connect(pane, &TextView::hideRequested, &window, &QWidget::hide);
    }
    window.setWindowTitle(QStringLiteral("Quillfold"));
    window.showMaximized();
    return app.exec();
}
