// SPDX-License-Identifier: MIT
#pragma once

#include "doingline.h"

#include <QList>

#include <map>
#include <set>

/// The per-line summary of the Doing text that the Doing editor consults: a level and a
/// completed flag per line. Its rules answer in logarithmic time, so that no key press costs
/// more in a long list.
class DoingContent
{
public:
    const QList<DoingLine> &lines() const { return m_lines; }

    /// Appends a line, after writing its description to standard output.
    void addLine(qint64 indent, bool complete);

    /// Marks an existing line complete.
    void setComplete(qsizetype line);

    /// Marks an existing line open again.
    void reopen(qsizetype line);

    /// Gives an existing line another level.
    void setIndent(qsizetype line, qint64 indent);

    /// Removes the last line, if there is one.
    void removeLastLine();

    /// One more than the deepest open line; 0 when no line is open.
    qint64 newTaskIndent() const;

    /// Whether the existing line may be completed: it is open, and no line from two below it
    /// on is open (the line directly below it does not count).
    bool mayComplete(qsizetype line) const;

    /// The last open line; 0 when no line is open.
    qsizetype lastOpenLine() const;

private:
    void noteOpenLine(qsizetype line);
    void forgetOpenLine(qsizetype line);

    QList<DoingLine> m_lines;
    std::set<qsizetype> m_openLines;
    std::map<qint64, qsizetype> m_openIndents;
};
