#pragma once
// The estimate of when a heating sauna reaches its set temperature, from the curve the panel
// measured. It is given only while the heater is on, the reading live and below the set
// temperature and rising, with enough of the curve seen since the heating last ran freely (no
// break longer than an answer or two lost, no fall, the thermostat not yet holding): three
// minutes of it, or a rise of ten degrees, and never further ahead than eight times what was
// seen (twelve once shown). "Ready" comes with the first live reading at the set temperature,
// and stays while the room holds near it. The minutes shown change only when the fitted time has
// moved by more than 0.6 of a display step, so that the rounding never flickers.

#include "HeatHistory.h"
#include "HeatingFit.h"
#include "Readiness.h"

#include <optional>
#include <vector>

class TReadyEstimate {
public:
    static constexpr std::int64_t MIN_SPAN_MS = 3 * 60 * 1000;
    static constexpr std::int32_t MIN_RISE = 100; // tenths of a degree
    static constexpr std::size_t MIN_POINTS = 20;
    static constexpr double MAX_AHEAD = 8.0; // times the span seen
    // An estimate shown goes only beyond this, so that it does not blink at the limit.
    static constexpr double KEEP_AHEAD = 12.0;
    static constexpr std::int64_t FIT_SPAN_MS = 20 * 60 * 1000;
    static constexpr std::int64_t TREND_SPAN_MS = 60 * 1000;
    // A break no longer than this between readings (an answer or two lost) does not end the run.
    static constexpr std::int64_t SHORT_BREAK_MS = 10 * 1000;
    // Below this the steps are whole minutes, from it five minutes.
    static constexpr std::int32_t COARSE_FROM = 30;
    static constexpr std::int32_t COARSE_STEP = 5;
    // A room that was ready stays ready while it holds this close below its set temperature, as
    // a thermostat lets it sag.
    static constexpr std::int32_t READY_BAND = 20;
    // A reading this far below one before it in the same run is a fall, not the sensor's jitter.
    static constexpr std::int32_t FALL = 3;

    // The estimate after the curve's newest point; the curve of the sauna shown, as it grew.
    TReadiness Update(const THeatCurve& Curve);
    TReadiness Shown() const { return FShown; }

private:
    std::optional<double> FittedMinutes(const THeatCurve& Curve, double MaxAhead) const;

    TReadiness FShown;
    std::int32_t FShownSetpoint = 0;
};

// The newest run of the curve that heats freely, oldest first, at most SpanMs long.
std::vector<const THeatPoint*> FreeHeatingRun(const THeatCurve& Curve, std::int64_t SpanMs);

// The trend of the newest live readings, over a brief break: +1 rising, -1 falling, 0 steady or
// not known.
int Trend(const THeatCurve& Curve);
