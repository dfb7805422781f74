#include "ReadyEstimate.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double MS_PER_MINUTE = 60000.0;
constexpr double TENTHS_PER_DEGREE = 10.0;
// How far the fitted time may move from the minutes shown, in display steps, before they change.
constexpr double HOLD_STEPS = 0.6;
// The fit takes at most this many of the run's readings: more add time, not precision.
constexpr std::size_t MAX_FIT_SAMPLES = 240;
// A change of at least this many tenths within the trend's span is a trend, not jitter.
constexpr std::int32_t TREND_MIN = 2;

std::int32_t StepAt(std::int32_t Minutes) {
    return Minutes < TReadyEstimate::COARSE_FROM ? 1 : TReadyEstimate::COARSE_STEP;
}

// Whole minutes, at least one; above half an hour in steps of five.
TReadiness Rounded(double Minutes) {
    TReadiness rounded;
    rounded.Kind = TReadiness::MINUTES;
    const auto whole = static_cast<std::int32_t>(std::lround(Minutes));
    rounded.Minutes =
        whole < TReadyEstimate::COARSE_FROM
            ? std::max(whole, 1)
            : TReadyEstimate::COARSE_STEP *
                  static_cast<std::int32_t>(std::lround(Minutes / TReadyEstimate::COARSE_STEP));
    return rounded;
}

// A break between two readings at most SHORT_BREAK_MS apart: a read or two lost, not a heating
// that may have changed unseen.
// After is the reading just after the break, if any.
bool BriefBreak(const THeatCurve& Curve, THeatCurve::const_reverse_iterator Break,
                const THeatPoint* After) {
    const auto before = std::next(Break);
    return After != nullptr && before != Curve.rend() && !before->Break &&
           After->AtMs - before->AtMs <= TReadyEstimate::SHORT_BREAK_MS;
}

} // namespace

std::vector<const THeatPoint*> FreeHeatingRun(const THeatCurve& Curve, std::int64_t SpanMs) {
    std::vector<const THeatPoint*> run;
    if (Curve.empty()) {
        return run;
    }
    const std::int64_t newest = Curve.back().AtMs;
    std::int32_t lowestAfter = INT32_MAX;
    for (auto point = Curve.rbegin(); point != Curve.rend(); ++point) {
        if (point->Break && BriefBreak(Curve, point, run.empty() ? nullptr : run.back())) {
            continue;
        }
        const bool free = !point->Break && point->Heating && point->Temp < point->Setpoint;
        const bool fellAfter = point->Temp - TReadyEstimate::FALL > lowestAfter;
        if (!free || fellAfter || newest - point->AtMs > SpanMs) {
            break;
        }
        lowestAfter = std::min(lowestAfter, point->Temp);
        run.push_back(&*point);
    }
    std::reverse(run.begin(), run.end());
    return run;
}

int Trend(const THeatCurve& Curve) {
    if (Curve.empty() || Curve.back().Break) {
        return 0;
    }
    const THeatPoint& last = Curve.back();
    const THeatPoint* since = &last;
    for (auto point = Curve.rbegin(); point != Curve.rend(); ++point) {
        if (point->Break && BriefBreak(Curve, point, since)) {
            continue;
        }
        if (point->Break || last.AtMs - point->AtMs > TReadyEstimate::TREND_SPAN_MS) {
            break;
        }
        since = &*point;
    }
    const std::int32_t change = last.Temp - since->Temp;
    if (change >= TREND_MIN) {
        return 1;
    }
    return change <= -TREND_MIN ? -1 : 0;
}

TReadiness TReadyEstimate::Update(const THeatCurve& Curve) {
    TReadiness now;
    if (!Curve.empty() && !Curve.back().Break && Curve.back().Heating) {
        const THeatPoint& last = Curve.back();
        const bool sameTarget = FShownSetpoint == last.Setpoint;
        const bool wasReady = FShown.Kind == TReadiness::READY && sameTarget;
        if (last.Temp >= last.Setpoint || (wasReady && last.Temp >= last.Setpoint - READY_BAND)) {
            now.Kind = TReadiness::READY;
        } else if (const auto minutes = FittedMinutes(
                       Curve, FShown.Kind == TReadiness::MINUTES ? KEEP_AHEAD : MAX_AHEAD)) {
            const TReadiness rounded = Rounded(*minutes);
            const bool hold =
                FShown.Kind == TReadiness::MINUTES && sameTarget &&
                std::abs(*minutes - FShown.Minutes) <= HOLD_STEPS * StepAt(rounded.Minutes);
            now = hold ? FShown : rounded;
        }
        FShownSetpoint = last.Setpoint;
    }
    FShown = now;
    return now;
}

std::optional<double> TReadyEstimate::FittedMinutes(const THeatCurve& Curve,
                                                    double MaxAhead) const {
    const std::vector<const THeatPoint*> run = FreeHeatingRun(Curve, FIT_SPAN_MS);
    if (run.size() < MIN_POINTS || Trend(Curve) <= 0) {
        return std::nullopt;
    }
    const THeatPoint& first = *run.front();
    const THeatPoint& last = *run.back();
    const std::int64_t span = last.AtMs - first.AtMs;
    if (span < MIN_SPAN_MS && last.Temp - first.Temp < MIN_RISE) {
        return std::nullopt;
    }
    // Evenly spread over the run, the newest always among them.
    const std::size_t every = (run.size() + MAX_FIT_SAMPLES - 1) / MAX_FIT_SAMPLES;
    std::vector<THeatSample> samples;
    samples.reserve(MAX_FIT_SAMPLES + 1);
    for (std::size_t k = (run.size() - 1) % every; k < run.size(); k += every) {
        samples.push_back({static_cast<double>(run[k]->AtMs - first.AtMs) / MS_PER_MINUTE,
                           run[k]->Temp / TENTHS_PER_DEGREE});
    }
    const auto fit = FitHeating(samples);
    if (!fit) {
        return std::nullopt;
    }
    const auto minutes =
        fit->MinutesTo(last.Temp / TENTHS_PER_DEGREE, last.Setpoint / TENTHS_PER_DEGREE);
    if (!minutes || *minutes > MaxAhead * static_cast<double>(span) / MS_PER_MINUTE) {
        return std::nullopt;
    }
    return minutes;
}
