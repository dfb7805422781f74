/*
 * Each sauna's curve lives in a map keyed by unit and is created by its first Add. Add and Break
 * append to the curve, then Trim it, so a curve keeps at most MAX_POINTS points within KEEP_MS of
 * its newest and never starts with a break.
 */
#include "HeatHistory.h"

void THeatHistory::Add(std::int32_t Unit, const THeatPoint& Reading) {
    THeatCurve& curve = FCurves[Unit];
    curve.push_back(Reading);
    // Break is cleared whatever the caller set, so gaps come only from Break().
    curve.back().Break = false;
    Trim(curve);
}

bool THeatHistory::Break(std::int32_t Unit, std::int64_t AtMs) {
    const auto found = FCurves.find(Unit);
    // A curve never holds two breaks in a row, nor starts with one.
    if (found == FCurves.end() || found->second.empty() || found->second.back().Break) {
        return false;
    }
    THeatPoint gap;
    gap.AtMs = AtMs;
    gap.Break = true;
    found->second.push_back(gap);
    Trim(found->second);
    return true;
}

const THeatCurve& THeatHistory::Of(std::int32_t Unit) const {
    // A sauna never seen gets one shared empty curve, and looking it up adds nothing to the map.
    static const THeatCurve none;
    const auto found = FCurves.find(Unit);
    return found == FCurves.end() ? none : found->second;
}

// A break left at the front would only start the chart with nothing.
void THeatHistory::Trim(THeatCurve& Curve) {
    // The age limit is measured from the newest point, which the caller has just pushed, so back()
    // is safe here.
    const std::int64_t oldest = Curve.back().AtMs - KEEP_MS;
    while (!Curve.empty() &&
           (Curve.front().AtMs < oldest || Curve.size() > MAX_POINTS || Curve.front().Break)) {
        Curve.pop_front();
    }
}
