// SPDX-License-Identifier: MIT
#include "paneheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Between the name and the hint.
constexpr int hintGap = 12;

} // namespace

PaneHeader::PaneHeader(QTextEdit *pane)
    : QWidget(pane)
    , m_pane(pane)
{
    setFocusPolicy(Qt::NoFocus);
    connect(pane, &QTextEdit::textChanged, this, qOverload<>(&QWidget::update));
}

void PaneHeader::setName(const QString &name)
{
    m_name = name;
    setAccessibleName(name);
    update();
}

// The tool tip gives the whole hint where a narrow pane cuts it short.
void PaneHeader::setHint(const QString &hint)
{
    m_hint = hint;
    setToolTip(hint);
    update();
}

bool PaneHeader::hintShown() const
{
    return !m_hint.isEmpty() && m_pane->document()->isEmpty();
}

bool PaneHeader::focusMarked() const
{
    return m_pane->window()->focusWidget() == m_pane;
}

// The name and the hint start where the pane's text starts. In an inactive window the palette
// gives its inactive colours, so the mark shows which pane will have the keys, less loudly.
void PaneHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool marked = focusMarked();
    const QRect band = rect().adjusted(textLeft(), 0, -textLeft(), -markThickness - markGap);
    QFont nameFont = font();
    nameFont.setBold(marked);
    painter.setFont(nameFont);
    painter.setPen(palette().color(marked ? QPalette::Text : QPalette::PlaceholderText));
    QRect nameRect;
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, m_name, &nameRect);
    if (hintShown()) {
        const QRect hintBand = band.adjusted(nameRect.width() + hintGap, 0, 0, 0);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(hintBand, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(m_hint, Qt::ElideRight, hintBand.width()));
    }
    if (marked) {
        painter.fillRect(QRect(band.left(), band.bottom() + 1, band.width(), markThickness),
            palette().color(QPalette::Highlight));
    }
}

void PaneHeader::mousePressEvent(QMouseEvent *event)
{
    m_pane->setFocus(Qt::MouseFocusReason);
    event->accept();
}

// The pane's text starts at the left edge of its viewport, inside the document's margin.
int PaneHeader::textLeft() const
{
    return m_pane->viewport()->x() - x() + qRound(m_pane->document()->documentMargin());
}
