#pragma once
// The selected sauna's measured temperature over the last hour, its set temperature as a line
// across, drawn as vectors so that it stays crisp at any scale. Where nothing live was read the
// curve has a gap; while the newest reading is not live the curve is greyed, as the other
// readings are. It is drawn again only when told its curve has changed.

#include "HeatHistory.h"

#include <QPolygonF>
#include <QWidget>

#include <vector>

class THeatChart : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t SHOWN_MS = 60 * 60 * 1000;

    explicit THeatChart(QWidget* parent = nullptr);

    // Curve has gained a point or a break, or is another sauna's; it is kept until the next call.
    void ShowCurve(const THeatCurve& Curve);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The plot area, and the point of a sample in it: minutes before the newest, degrees.
    QRectF Plot() const;
    QPointF Place(const QPointF& Sample) const;
    void PaintScale(class QPainter& Painter) const;

    // The runs of live readings in the last hour, as (minutes before the newest, degrees).
    std::vector<QPolygonF> FRuns;
    double FSetpoint = 0; // degrees; none when FHasSetpoint is false
    bool FHasSetpoint = false;
    bool FLive = false;
    int FLowest = 0; // the scale's degrees
    int FHighest = 0;
};
