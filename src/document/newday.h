// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QObject>

#include <functional>

class Document;
class DocumentController;

/// File > New Day: a new untitled document that takes over what is still open in another one
/// (`carriedOver`), which stays as it was. Save proposes the day's date as its name, in the
/// folder of the document it came from.
class NewDay : public QObject
{
    Q_OBJECT

public:
    using Today = std::function<QDate()>;

    /// Offers the command in the window of every document that `controller` opens.
    explicit NewDay(DocumentController *controller, Today today = &QDate::currentDate,
        QObject *parent = nullptr);

    /// Opens the new day's document after `document`, shown in its window.
    Document *open(const Document &document);

private:
    DocumentController *m_controller;
    Today m_today;
};
