#pragma once
// What the panel has seen of each sauna's temperature, in memory only: one point per answer of
// the block that carries the measured temperature, and a break wherever no live reading was seen
// (readings old or unknown, the link down, another sauna selected). A few hours of each sauna
// are kept; older points go first.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

struct THeatPoint {
    std::int64_t AtMs = 0; // on the link's clock
    // Nothing live was seen from here to the next point; the values below mean nothing then.
    bool Break = false;
    std::int32_t Temp = 0;     // measured, tenths of a degree
    std::int32_t Setpoint = 0; // tenths of a degree
    bool Heating = false;      // the heater's coil read live and on
};

using THeatCurve = std::deque<THeatPoint>;

class THeatHistory {
public:
    static constexpr std::int64_t KEEP_MS = 3 * 60 * 60 * 1000;
    // However often the poll set comes round, a sauna's history stays this small.
    static constexpr std::size_t MAX_POINTS = 20000;

    void Add(std::int32_t Unit, const THeatPoint& Reading);
    // A break at AtMs, unless the sauna's history is empty or already broken there; true when
    // one was added.
    bool Break(std::int32_t Unit, std::int64_t AtMs);
    // Empty for a sauna never seen.
    const THeatCurve& Of(std::int32_t Unit) const;

private:
    void Trim(THeatCurve& Curve);

    std::map<std::int32_t, THeatCurve> FCurves;
};
