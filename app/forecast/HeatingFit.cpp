#include "HeatingFit.h"

#include <cmath>

namespace {

// The rates tried, per minute: from a room that takes days to settle to one that settles in
// seconds, as a simulator run many times faster than real time does.
constexpr double LOG_RATE_LOW = -9.0; // about 0.0001 per minute
constexpr double LOG_RATE_HIGH = 4.0; // about 55 per minute
constexpr int GRID_STEPS = 40;
constexpr int REFINE_STEPS = 30;

struct TLinearFit {
    double Residual;
    double Settles;
};

// For a fixed rate the curve is linear in its two other terms: Settles + Gap * exp(-Rate * t).
std::optional<TLinearFit> FitAtRate(const std::vector<THeatSample>& Samples, double Rate) {
    const double t0 = Samples.front().Minutes;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    for (const THeatSample& s : Samples) {
        const double x = std::exp(-Rate * (s.Minutes - t0));
        n += 1;
        sx += x;
        sy += s.Degrees;
        sxx += x * x;
        sxy += x * s.Degrees;
        syy += s.Degrees * s.Degrees;
    }
    const double det = n * sxx - sx * sx;
    if (det <= 1e-12 * n * n) {
        return std::nullopt;
    }
    const double gap = (n * sxy - sx * sy) / det;
    const double settles = (sy - gap * sx) / n;
    const double residual = syy - settles * sy - gap * sxy;
    return TLinearFit{residual, settles};
}

double ResidualAt(const std::vector<THeatSample>& Samples, double LogRate) {
    const auto fit = FitAtRate(Samples, std::exp(LogRate));
    return fit ? fit->Residual : INFINITY;
}

} // namespace

std::optional<double> THeatingFit::MinutesTo(double Now, double Target) const {
    if (Settles <= Target || Now >= Target) {
        return std::nullopt;
    }
    return std::log((Settles - Now) / (Settles - Target)) / Rate;
}

// A coarse search over the logarithm of the rate, then a golden-section one around the best.
std::optional<THeatingFit> FitHeating(const std::vector<THeatSample>& Samples) {
    constexpr double step = (LOG_RATE_HIGH - LOG_RATE_LOW) / GRID_STEPS;
    int best = 0;
    double bestResidual = INFINITY;
    for (int k = 0; k <= GRID_STEPS; ++k) {
        const double residual = ResidualAt(Samples, LOG_RATE_LOW + k * step);
        if (residual < bestResidual) {
            bestResidual = residual;
            best = k;
        }
    }
    if (best == 0 || best == GRID_STEPS) {
        return std::nullopt;
    }
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double low = LOG_RATE_LOW + (best - 1) * step;
    double high = LOG_RATE_LOW + (best + 1) * step;
    for (int k = 0; k < REFINE_STEPS; ++k) {
        const double a = high - golden * (high - low);
        const double b = low + golden * (high - low);
        if (ResidualAt(Samples, a) < ResidualAt(Samples, b)) {
            high = b;
        } else {
            low = a;
        }
    }
    const double rate = std::exp((low + high) / 2);
    const auto fit = FitAtRate(Samples, rate);
    if (!fit) {
        return std::nullopt;
    }
    return THeatingFit{rate, fit->Settles};
}
