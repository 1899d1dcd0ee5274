// SPDX-License-Identifier: MIT
#pragma once

#include "contentsnapshot.h"
#include "filecodec.h"

#include <QObject>
#include <QTextDocument>

/// The three pane texts of one document, each a QTextDocument that the pane shows and edits,
/// and their reading from and writing to the document file.
class Content : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        QTextDocument *doingString READ doingString WRITE setDoingString NOTIFY doingStringChanged)
    Q_PROPERTY(
        QTextDocument *todoString READ todoString WRITE setTodoString NOTIFY todoStringChanged)
    Q_PROPERTY(QTextDocument *distractionsString READ distractionsString WRITE setDistractionsString
            NOTIFY distractionsStringChanged)
    Q_PROPERTY(QString separator READ separator CONSTANT)

public:
    /// Three plain texts, each becoming a pane document without formats.
    Content(const QString &doing, const QString &todo, const QString &distractions,
        QObject *parent = nullptr);

    QTextDocument *doingString() const { return m_doingString; }
    QTextDocument *todoString() const { return m_todoString; }
    QTextDocument *distractionsString() const { return m_distractionsString; }

    /// Replace a pane document; Content takes ownership and drops the old one.
    void setDoingString(QTextDocument *document);
    void setTodoString(QTextDocument *document);
    void setDistractionsString(QTextDocument *document);

    /// The section separator of the file.
    QString separator() const { return sectionSeparator(); }

    /// Fills the three documents with a file's sections, replacing what they held, without
    /// undo history and unmodified. A refused file leaves the documents as they were.
    Result<> readFileData(QByteArrayView bytes);

    /// The same, dropping the bytes once they are decoded, before the documents are filled, so
    /// that a large file is not held as bytes and as text at once.
    Result<> readFileData(QByteArray &&bytes);

    /// The file bytes of the three documents as they are now.
    QByteArray fileData() const;

    /// The three documents as they are now, as plain values that any thread may encode.
    FileSections sections() const;

    /// The three documents as they are now, taken without reading them through: what a
    /// background thread turns into sections while the user goes on typing.
    ContentSnapshot snapshot() const;

signals:
    void doingStringChanged();
    void todoStringChanged();
    void distractionsStringChanged();

private:
    Result<> readSections(Result<FileSections> decoded);
    void replaceDocument(QTextDocument *&member, LineMirror *lines, QTextDocument *document,
        void (Content::*changed)());

    QTextDocument *m_doingString = nullptr;
    QTextDocument *m_todoString = nullptr;
    QTextDocument *m_distractionsString = nullptr;
    LineMirror *m_doingLines = nullptr;
    LineMirror *m_todoLines = nullptr;
    LineMirror *m_distractionsLines = nullptr;
};
