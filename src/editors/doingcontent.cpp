// SPDX-License-Identifier: MIT
#include "doingcontent.h"

#include "base/diagnostics.h"

void DoingContent::addLine(qint64 indent, bool complete)
{
    const DoingLine line { indent, complete };
    writeDiagnostic(line.description());
    m_lines.append(line);
    if (!complete)
        noteOpenLine(m_lines.size() - 1);
}

void DoingContent::setComplete(qsizetype line)
{
    Q_ASSERT(line >= 0 && line < m_lines.size());
    if (!m_lines[line].complete)
        forgetOpenLine(line);
    m_lines[line].complete = true;
}

void DoingContent::reopen(qsizetype line)
{
    Q_ASSERT(line >= 0 && line < m_lines.size());
    if (m_lines[line].complete)
        noteOpenLine(line);
    m_lines[line].complete = false;
}

void DoingContent::setIndent(qsizetype line, qint64 indent)
{
    Q_ASSERT(line >= 0 && line < m_lines.size());
    const bool open = !m_lines[line].complete;
    if (open)
        forgetOpenLine(line);
    m_lines[line].indent = indent;
    if (open)
        noteOpenLine(line);
}

void DoingContent::removeLastLine()
{
    if (m_lines.isEmpty())
        return;
    // This comes before the removal, because the count to lower is found through the line's level
    // in m_lines.
    if (!m_lines.last().complete)
        forgetOpenLine(m_lines.size() - 1);
    m_lines.removeLast();
}

qint64 DoingContent::newTaskIndent() const
{
    return m_openIndents.empty() ? 0 : m_openIndents.rbegin()->first + 1;
}

bool DoingContent::mayComplete(qsizetype line) const
{
    Q_ASSERT(line >= 0 && line < m_lines.size());
    return m_openLines.lower_bound(line + 2) == m_openLines.end() && !m_lines[line].complete;
}

qsizetype DoingContent::lastOpenLine() const
{
    return m_openLines.empty() ? 0 : *m_openLines.rbegin();
}

void DoingContent::noteOpenLine(qsizetype line)
{
    m_openLines.insert(line);
    ++m_openIndents[m_lines[line].indent];
}

void DoingContent::forgetOpenLine(qsizetype line)
{
    m_openLines.erase(line);
    const auto indent = m_openIndents.find(m_lines[line].indent);
    if (--indent->second == 0)
        m_openIndents.erase(indent);
}
