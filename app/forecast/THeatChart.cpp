/*
 * Draws the heat chart. ShowCurve turns a curve into polylines of the live readings from the last
 * hour. It also remembers the set temperature and picks a grid scale that holds both, then asks
 * for a repaint. paintEvent draws, in order, the background, the grid with its scale, the dashed
 * setpoint line, the runs and the frame. Each sample is placed through Place on the plot, which is
 * inset from the widget's rect. Painting reads only what ShowCurve stored.
 */
#include "THeatChart.h"

#include "HeatChartLooks.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MS_PER_MINUTE = 60000.0;
constexpr double TENTHS_PER_DEGREE = 10.0;
constexpr double SHOWN_MINUTES = 60.0;
// A room that has not been seen yet: the scale of a cold one.
constexpr int EMPTY_LOWEST = 20;
// The curve keeps this far from the plot's top and bottom edges, in degrees.
constexpr double HEADROOM = 2.0;

// These round down or up to the grid: 23.5 gives 20 and 40. Using floor keeps negatives right, so
// -3 gives -20.
int Below(double Degrees) {
    const int grid = HeatChartLooks::GridDegrees;
    return static_cast<int>(std::floor(Degrees / grid)) * grid;
}

int Above(double Degrees) {
    const int grid = HeatChartLooks::GridDegrees;
    return static_cast<int>(std::ceil(Degrees / grid)) * grid;
}

} // namespace

THeatChart::THeatChart(QWidget* parent) : QWidget(parent) {
    // The background fill covers the whole rect on every paint, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Before any curve is shown, the scale runs 20 to 60, which is two grid steps.
    FLowest = EMPTY_LOWEST;
    FHighest = EMPTY_LOWEST + 2 * HeatChartLooks::GridDegrees;
}

void THeatChart::ShowCurve(const THeatCurve& Curve) {
    FRuns.clear();
    FHasSetpoint = false;
    // Liveness follows the newest point only, so the curve greys as soon as the curve ends in a
    // break.
    FLive = !Curve.empty() && !Curve.back().Break;
    double lowest = INFINITY;
    double highest = -INFINITY;
    if (!Curve.empty()) {
        const std::int64_t newest = Curve.back().AtMs;
        bool inRun = false;
        for (const THeatPoint& point : Curve) {
            // A break, or a point more than an hour before the newest, ends the current run. The
            // next kept point starts a new polyline, which leaves a gap.
            if (newest - point.AtMs > SHOWN_MS || point.Break) {
                inRun = false;
                continue;
            }
            if (!inRun) {
                FRuns.emplace_back();
                inRun = true;
            }
            const double degrees = point.Temp / TENTHS_PER_DEGREE;
            // x holds minutes before the newest point, so the newest sits at 0 and Place puts it
            // at the right edge.
            FRuns.back().append(
                {static_cast<double>(newest - point.AtMs) / MS_PER_MINUTE, degrees});
            // Each kept point overwrites this value, so the line shows the setpoint of the newest
            // live reading within the hour.
            FSetpoint = point.Setpoint / TENTHS_PER_DEGREE;
            FHasSetpoint = true;
            lowest = std::min(lowest, degrees);
            highest = std::max(highest, degrees);
        }
    }
    if (FHasSetpoint) {
        lowest = std::min(lowest, FSetpoint);
        highest = std::max(highest, FSetpoint);
        // Example: readings from 41.0 to 78.5 with a setpoint of 80 give 39 → 20 and 82 → 100. A
        // flat 50 with a setpoint of 50 gives 40 and 60, which is raised to 80 to keep two grid
        // steps.
        FLowest = Below(lowest - HEADROOM);
        FHighest = std::max(Above(highest + HEADROOM), FLowest + 2 * HeatChartLooks::GridDegrees);
    } else {
        FLowest = EMPTY_LOWEST;
        FHighest = EMPTY_LOWEST + 2 * HeatChartLooks::GridDegrees;
    }
    update();
}

QRectF THeatChart::Plot() const {
    using namespace HeatChartLooks;
    return QRectF(rect()).adjusted(PlotLeft, PlotTop, -PlotRight, -PlotBottom);
}

// The newest reading is at the right edge, an hour before it at the left.
QPointF THeatChart::Place(const QPointF& Sample) const {
    const QRectF plot = Plot();
    // x runs right to left: 0 minutes lands at plot.right() and 60 at plot.left().
    const double x = plot.right() - Sample.x() / SHOWN_MINUTES * plot.width();
    // Every branch keeps FHighest at least two grid steps above FLowest, so this never divides by
    // zero.
    const double y = plot.bottom() - (Sample.y() - FLowest) / (FHighest - FLowest) * plot.height();
    return {x, y};
}

void THeatChart::PaintScale(QPainter& Painter) const {
    using namespace HeatChartLooks;
    QFont font = Painter.font();
    font.setPixelSize(ScalePixelSize);
    Painter.setFont(font);
    const QRectF plot = Plot();
    // Both ends are multiples of the grid, so the loop draws one line and label per step and stops
    // exactly on FHighest.
    for (int degrees = FLowest; degrees <= FHighest; degrees += GridDegrees) {
        const double y = Place({0, static_cast<double>(degrees)}).y();
        Painter.setPen(QPen(Grid, FrameWidth));
        Painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        Painter.setPen(Scale);
        // The label sits in a box centred on its line and ends 4 pixels short of the plot.
        Painter.drawText(QRectF(0, y - ScalePixelSize, PlotLeft - 4, 2 * ScalePixelSize),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(degrees));
    }
}

void THeatChart::paintEvent(QPaintEvent*) {
    using namespace HeatChartLooks;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Back);
    PaintScale(painter);
    const QRectF plot = Plot();
    if (FHasSetpoint) {
        const double y = Place({0, FSetpoint}).y();
        painter.setPen(QPen(Setpoint, SetpointWidth, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    QPen curve(FLive ? Curve : Stale, CurveWidth);
    curve.setJoinStyle(Qt::RoundJoin);
    curve.setCapStyle(Qt::RoundCap);
    painter.setPen(curve);
    for (const QPolygonF& run : FRuns) {
        QPolygonF placed;
        placed.reserve(run.size());
        for (const QPointF& sample : run) {
            placed.append(Place(sample));
        }
        painter.drawPolyline(placed);
    }
    const double inset = FrameWidth / 2;
    painter.setPen(QPen(Frame, FrameWidth));
    painter.setBrush(Qt::NoBrush);
    // The rect is inset by half the pen width, so the centred stroke stays inside the widget. It
    // is drawn last, over the ends of the curve.
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}
