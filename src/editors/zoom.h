// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1StringView>
#include <QObject>

class QSettings;

/// The zoom, in percent of the text's own size, kept in the settings.
inline constexpr QLatin1StringView zoomKey("zoom");

/// How large the panes show their text, as a factor of its own size: the same for every pane
/// of every window that keeps its settings in the same place, and kept there across starts. A
/// zoom changes what is shown, never a document.
class Zoom : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumPercent = 50;
    static constexpr int maximumPercent = 300;

    /// The zoom kept in `settings`, made the first time it is asked for; the settings own it.
    static Zoom *of(QSettings *settings);

    int percent() const { return m_percent; }
    qreal factor() const { return m_percent / 100.0; }

public slots:
    /// Goes to the next larger of the usual sizes, up to the maximum.
    void zoomIn();
    /// Goes to the next smaller of the usual sizes, down to the minimum.
    void zoomOut();
    /// Shows the text at its own size.
    void reset();
    /// A turn of the wheel by `angle` eighths of a degree, away from the user when positive:
    /// a size larger for each notch of 15 degrees, or smaller towards the user. Smaller turns,
    /// as a touchpad gives them, add up.
    void turnWheel(int angle);

signals:
    void factorChanged(qreal factor);

private:
    explicit Zoom(QSettings *settings);
    void setPercent(int percent);

    QSettings *m_settings;
    int m_percent = 100;
    int m_wheelAngle = 0;
};
