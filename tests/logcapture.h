// SPDX-License-Identifier: MIT
// The messages of the application's log, debug messages included, while a LogCapture lives.
#pragma once

#include <QLoggingCategory>
#include <QStringList>

// Swaps in a Qt message handler that appends each message to a static list, and puts the previous
// handler back on destruction. Use one at a time: the list is shared, and constructing another
// clears it.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("quillfold.debug=true"));
        m_previous = qInstallMessageHandler(&collect);
    }

    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules({});
    }

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const { return s_lines; }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_lines.append(message);
    }

    // Static because Qt's handler is a plain function pointer, with no object passed to it.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};
