#pragma once
// The room's approach to where its heater would take it, fitted to measured temperatures: a
// heated room gains its heater's power and loses heat in proportion to how far it is above its
// surroundings, so it follows T(t) = Settles - (Settles - T0) * exp(-Rate * t). The fit is the
// least-squares one over the samples given.

#include <optional>
#include <vector>

struct THeatSample {
    double Minutes; // since any fixed moment
    double Degrees;
};

struct THeatingFit {
    double Rate;    // per minute: how fast the remaining gap to Settles closes
    double Settles; // degrees: where the room would settle with the heater on for good

    // Minutes from Now (degrees) to Target; none when the room will not get there.
    std::optional<double> MinutesTo(double Now, double Target) const;
};

// None when the samples show no bend the fit can place: then the curve does not tell how much
// heating will slow, and no time ahead can be read from it.
std::optional<THeatingFit> FitHeating(const std::vector<THeatSample>& Samples);
