// SPDX-License-Identifier: MIT
#include "zoom.h"

#include <QSettings>

#include <algorithm>
#include <array>

namespace {

// The sizes a step goes to, as in web browsers.
constexpr std::array steps { 50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300 };
static_assert(steps.front() == Zoom::minimumPercent && steps.back() == Zoom::maximumPercent);

// The wheel's angle for one notch, in eighths of a degree.
constexpr int notch = 120;

} // namespace

Zoom::Zoom(QSettings *settings)
    : QObject(settings)
    , m_settings(settings)
{
    bool stored = false;
    const int percent = settings->value(zoomKey).toInt(&stored);
    if (stored)
        m_percent = std::clamp(percent, minimumPercent, maximumPercent);
}

Zoom *Zoom::of(QSettings *settings)
{
    auto *zoom = settings->findChild<Zoom *>(QString(), Qt::FindDirectChildrenOnly);
    return zoom ? zoom : new Zoom(settings);
}

void Zoom::zoomIn()
{
    const auto *larger = std::upper_bound(steps.begin(), steps.end(), m_percent);
    setPercent(larger == steps.end() ? maximumPercent : *larger);
}

void Zoom::zoomOut()
{
    const auto *smaller = std::lower_bound(steps.begin(), steps.end(), m_percent);
    setPercent(smaller == steps.begin() ? minimumPercent : *(smaller - 1));
}

void Zoom::reset()
{
    setPercent(100);
}

void Zoom::turnWheel(int angle)
{
    m_wheelAngle += angle;
    for (; m_wheelAngle >= notch; m_wheelAngle -= notch)
        zoomIn();
    for (; m_wheelAngle <= -notch; m_wheelAngle += notch)
        zoomOut();
}

void Zoom::setPercent(int percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    m_settings->setValue(zoomKey, percent);
    emit factorChanged(factor());
}
