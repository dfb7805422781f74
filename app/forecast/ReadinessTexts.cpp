/*
 * Turns a readiness into the short text shown on screen and the fuller words for a screen reader.
 * It also builds the chart's spoken name from the newest point, its trend from Trend and the
 * readiness words. The screen text abbreviates minutes, while the spoken text picks the Polish
 * word for the count.
 */
#include "ReadinessTexts.h"

#include "ReadyEstimate.h"

namespace {

// Polish counts: 1 minuta, 2-4 minuty (not 12-14), otherwise minut.
QString MinutesWord(std::int32_t Minutes) {
    if (Minutes == 1) {
        return QStringLiteral("minutę");
    }
    // These are the tens and ones of the last two digits: 22 gives minuty, while 12 (tens 1) and
    // 105 (ones 5) give minut.
    const std::int32_t tens = Minutes % 100 / 10;
    const std::int32_t ones = Minutes % 10;
    return tens != 1 && ones >= 2 && ones <= 4 ? QStringLiteral("minuty") : QStringLiteral("minut");
}

// Any positive value is rising, any negative falling and zero steady, matching Trend's +1, -1 and
// 0.
QString TrendWord(int Trend) {
    if (Trend > 0) {
        return QStringLiteral("rośnie");
    }
    return Trend < 0 ? QStringLiteral("spada") : QStringLiteral("stała");
}

} // namespace

QString ReadinessText(const TReadiness& Readiness) {
    switch (Readiness.Kind) {
    case TReadiness::MINUTES:
        return QStringLiteral("Gotowa za ok. %1 min").arg(Readiness.Minutes);
    case TReadiness::READY:
        return QStringLiteral("Gotowa");
    case TReadiness::NONE:
        break;
    }
    // NONE, and any value outside the enum, give an empty text.
    return {};
}

QString ReadinessName(const TReadiness& Readiness) {
    switch (Readiness.Kind) {
    case TReadiness::MINUTES:
        return QStringLiteral("Gotowa za około %1 %2")
            .arg(Readiness.Minutes)
            .arg(MinutesWord(Readiness.Minutes));
    case TReadiness::READY:
        return QStringLiteral("Gotowa");
    case TReadiness::NONE:
        break;
    }
    // With no estimate, the spoken text still says so rather than staying silent.
    return QStringLiteral("Brak oszacowania gotowości");
}

QString HeatChartName(const THeatCurve& Curve, const TReadiness& Readiness) {
    const QString what = QStringLiteral("Wykres temperatury z ostatniej godziny");
    // A curve that ends in a break has no live temperature to read out, so only the estimate
    // follows.
    if (Curve.empty() || Curve.back().Break) {
        return what + QStringLiteral(", brak bieżącego odczytu, ") + ReadinessName(Readiness);
    }
    // Temp is in tenths and divided as integers, so 215 is read as 21 °C.
    return what + QStringLiteral(": ") + QString::number(Curve.back().Temp / 10) +
           QStringLiteral(" \u00B0C, ") + TrendWord(Trend(Curve)) + QStringLiteral(", ") +
           ReadinessName(Readiness);
}
