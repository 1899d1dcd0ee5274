// SPDX-License-Identifier: MIT
#include "briefnotice.h"

#include <QTimer>

BriefNotice::BriefNotice(QWidget *parent)
    : QLabel(parent)
    , m_timer(new QTimer(this))
{
    styleNotice(this);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(8);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setAccessibleName(tr("Notice"));
    hide();
    m_timer->setSingleShot(true);
    m_timer->setInterval(defaultDuration);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void BriefNotice::styleNotice(QLabel *label)
{
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
}

void BriefNotice::showNotice(const QString &notice)
{
    setText(notice);
    show();
    m_timer->start();
}

void BriefNotice::setDuration(std::chrono::milliseconds duration)
{
    m_timer->setInterval(duration);
}
