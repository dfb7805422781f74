#pragma once
// The heating curve's looks, from the panel's own: the black page under the frame of the
// information boxes beside it, the measured curve in the blue of their texts, the set
// temperature in the red of its label on the display, and what is not live in the stale grey.

#include "Looks.h"

#include <QColor>

namespace HeatChartLooks {
inline const QColor Back = Looks::PageArea;
inline const QColor Frame{0x22, 0x22, 0x22};
inline const QColor Grid{0x2E, 0x2F, 0x33};
inline const QColor Scale = Looks::DimGray;
inline const QColor Curve = Looks::ThemeHighlight;
inline const QColor Stale = Looks::DimGray;
inline const QColor Setpoint{0xB2, 0x22, 0x22};
inline constexpr qreal CurveWidth = 2.0;
inline constexpr qreal SetpointWidth = 1.5;
inline constexpr qreal FrameWidth = 1.0;
inline constexpr int ScalePixelSize = 10;
// The plot's inset from the frame: room on the left for the scale's degrees.
inline constexpr qreal PlotLeft = 26.0;
inline constexpr qreal PlotTop = 8.0;
inline constexpr qreal PlotRight = 6.0;
inline constexpr qreal PlotBottom = 8.0;
// Grid lines every so many degrees; the scale spans at least two of them.
inline constexpr int GridDegrees = 20;
} // namespace HeatChartLooks
