#pragma once
// What the operator reads and a screen reader says of the heating curve and the estimate.

#include "HeatHistory.h"
#include "Readiness.h"

#include <QString>

// "Gotowa za ok. 14 min", "Gotowa", or nothing.
QString ReadinessText(const TReadiness& Readiness);

// The estimate in words: "Gotowa za około 14 minut", "Gotowa", "Brak oszacowania gotowości".
QString ReadinessName(const TReadiness& Readiness);

// The chart for a screen reader: the newest temperature, its trend and the estimate.
QString HeatChartName(const THeatCurve& Curve, const TReadiness& Readiness);
