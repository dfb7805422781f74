/*
 * Feeds the history from the port. Answered adds a point only for the sauna it follows, and only
 * while its temperature is live. Tick ends that sauna's curve with a break when the selection
 * moves or the reading goes stale, then follows the newly selected sauna.
 */
#include "HeatRecorder.h"

#include "DravonRTU.h"
#include "SaunaREG.h"

THeatRecorder::THeatRecorder(const TDravonPort& Port) : FPort(Port), FUnit(Port.SlaveAddr()) {}

bool THeatRecorder::Answered() {
    if (FPort.SlaveAddr() != FUnit || FPort.AgeREG(REG_TEMP_ACT) != READING_LIVE) {
        return false;
    }
    THeatPoint point;
    point.AtMs = NowMs();
    point.Temp = FPort.Sauna->ReadTableREG(REG_TEMP_ACT);
    point.Setpoint = FPort.Sauna->ReadTableREG(REG_TEMP_SET);
    // A stale or unknown coil reading counts as not heating.
    point.Heating =
        FPort.AgeBIT(BIT_HEATER) == READING_LIVE && FPort.Sauna->ReadTableBIT(BIT_HEATER);
    FHistory.Add(FUnit, point);
    return true;
}

bool THeatRecorder::Tick() {
    bool changed = false;
    if (FPort.SlaveAddr() != FUnit) {
        // The break goes on the sauna being left, before FUnit moves on, so that curve ends there.
        FHistory.Break(FUnit, NowMs());
        FUnit = FPort.SlaveAddr();
        changed = true;
    }
    if (FPort.AgeREG(REG_TEMP_ACT) != READING_LIVE) {
        // Break is called first, so it runs even when changed is already true.
        changed = FHistory.Break(FUnit, NowMs()) || changed;
    }
    return changed;
}

std::int64_t THeatRecorder::NowMs() const {
    return FPort.TCPClient->NowMs();
}
