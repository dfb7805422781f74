#pragma once
// Keeps the heat history from what the port reads: a point for each answer that brings the
// selected sauna's measured temperature live, a break where the temperature stops being live
// and on the sauna left when another is selected. It says when the selected sauna's curve has
// changed, so that what is drawn from it is drawn again only then.

#include "HeatHistory.h"

#include <cstdint>

class TDravonPort;

class THeatRecorder {
public:
    explicit THeatRecorder(const TDravonPort& Port);

    // The block holding the measured temperature has been answered; true when a point was added.
    bool Answered();
    // A tick of the port; true when the selected sauna's curve has changed or another sauna's
    // is now the one shown.
    bool Tick();

    const THeatCurve& Curve() const { return FHistory.Of(FUnit); }

private:
    std::int64_t NowMs() const;

    const TDravonPort& FPort;
    THeatHistory FHistory;
    std::int32_t FUnit;
};
