// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

#include <chrono>

/// A notice above the panes that goes away by itself after a few seconds, such as why a key did
/// nothing. It looks as the file notice does; once it is gone, no timer of its runs.
class BriefNotice : public QLabel
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration { 4000 };

    explicit BriefNotice(QWidget *parent = nullptr);

    /// Gives a label above the panes the look of every notice there: the desktop's tooltip
    /// colours, which stand out on light and dark themes.
    static void styleNotice(QLabel *label);

    /// Shows `notice` for the duration; a notice shown meanwhile takes its place and its time.
    void showNotice(const QString &notice);

    void setDuration(std::chrono::milliseconds duration);

private:
    QTimer *m_timer;
};
