// SPDX-License-Identifier: MIT
#pragma once

#include "content/filecodec.h"
#include "pane.h"

#include <QObject>

#include <memory>

class Content;
class QSettings;
class SingleWindowController;

/// One document: its Content, the file it was read from or saved to, and its window. It is
/// modified while any of its panes holds an edit that is not saved.
class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Content *content READ content CONSTANT)

public:
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    Content *content() const { return m_content; }
    QString filePath() const { return m_filePath; }

    /// The file's name, or "Untitled".
    QString displayName() const;

    bool isModified() const;

    /// Reads a file into the Content; a refused file leaves the document as it was.
    ReadResult read(const QString &path);

    /// Writes the Content to a file atomically: a failed save leaves the old file whole and
    /// the document modified. Gives the reason of a failure, or an empty string.
    QString save(const QString &path);

    /// Reads the document's file again, dropping the changes since it was saved.
    ReadResult revert();

    /// Makes the document's window, with its panes showing the Content.
    void makeWindow(QSettings *settings);
    SingleWindowController *window() const { return m_window.get(); }

    /// Focuses the pane in the document's window, with its caret scrolled into view.
    void enableWindow(Pane pane);

signals:
    void modifiedChanged(bool modified);

private:
    void setModified(bool modified);
    void updateTitle();

    Content *m_content;
    QString m_filePath;
    std::unique_ptr<SingleWindowController> m_window;
};
