// The estimate of when a sauna is ready, judged against the simulator's room model run on its
// own clock: a poll pass every 1.5 s of panel time, the model running --time-scale times faster.
#include "ColdRoom.h"
#include "HeatHistory.h"
#include "ReadinessTexts.h"
#include "ReadyEstimate.h"
#include "SaunaREG.h"
#include "SimController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t PASS_MS = 1500;
constexpr std::int64_t MINUTE_MS = 60000;
constexpr int UNIT = 1;

// The panel's side of a heating run: each pass reads the model as the poll set does and feeds
// the history and the estimate, as the window does with each answer of the temperature's block.
class THeatingRig {
public:
    THeatingRig(int Unit, int Setpoint, int TimeScale)
        : FSim(ColdRoom(Unit, Setpoint), 0, [](const std::string&) {}), FScale(TimeScale) {}

    void Command(int Code) { FSim.WriteREG(REG_COMMAND, static_cast<std::uint16_t>(Code), Now()); }
    void StoreSetpoint(int Tenths) {
        FSim.WriteREG(REG_EDIT_VALUE, static_cast<std::uint16_t>(Tenths), Now());
        Command(CMD_STORE_TEMP);
    }
    // What the sensor reports from now on: the room's own reading changed by Offset (a door),
    // or one value for good (a sensor stuck).
    void Reads(std::function<int(int Room)> Sensor) { FSensor = std::move(Sensor); }

    TReadiness Pass() {
        FNowMs += PASS_MS;
        FSim.AdvanceTo(Now());
        THeatPoint point;
        point.AtMs = FNowMs;
        point.Temp = Room();
        point.Setpoint = FSim.ReadREG(REG_TEMP_SET);
        point.Heating = FSim.ReadBIT(BIT_HEATER);
        FHistory.Add(UNIT, point);
        return FEstimate.Update(FHistory.Of(UNIT));
    }
    // No live reading for Ms: a break, as the recorder makes on the first tick without one.
    TReadiness Unseen(std::int64_t Ms) {
        FHistory.Break(UNIT, FNowMs);
        FNowMs += Ms;
        FSim.AdvanceTo(Now());
        return FEstimate.Update(FHistory.Of(UNIT));
    }

    int Room() const {
        const int room = FSim.ReadREG(REG_TEMP_ACT);
        return FSensor ? FSensor(room) : room;
    }
    std::int64_t NowMs() const { return FNowMs; }
    const THeatCurve& Curve() const { return FHistory.Of(UNIT); }

private:
    TSimTime Now() const { return {std::chrono::milliseconds(FNowMs), FNowMs * FScale}; }

    TSimController FSim;
    const std::int64_t FScale;
    std::int64_t FNowMs = 0;
    THeatHistory FHistory;
    TReadyEstimate FEstimate;
    std::function<int(int)> FSensor;
};

struct TShown {
    std::int64_t AtMs;
    TReadiness Readiness;
};

// --- Against the room model -----------------------------------------------------------------

struct THeatUp {
    int Unit;
    int Setpoint;
    int TimeScale;
};

std::string Name(const ::testing::TestParamInfo<THeatUp>& Info) {
    return "Unit" + std::to_string(Info.param.Unit) + "To" +
           std::to_string(Info.param.Setpoint / 10) + "AtScale" +
           std::to_string(Info.param.TimeScale);
}

class HeatUpFromRoomTemperature : public ::testing::TestWithParam<THeatUp> {};

// Every estimate shown is within 15 % (or 2 minutes, whichever is more) of the time the room then
// really took, once three minutes of heating have been seen or earlier; "ready" comes with the
// pass that first reads the set temperature. The estimate appears well before the end.
TEST_P(HeatUpFromRoomTemperature, EveryEstimateShownIsWithinItsToleranceAndReadyComesAtOnce) {
    const THeatUp& run = GetParam();
    THeatingRig rig(run.Unit, run.Setpoint, run.TimeScale);
    rig.Command(CMD_HEATER);
    std::vector<TShown> shown;
    std::optional<std::int64_t> reached;
    const int passes = static_cast<int>(3 * 60 * MINUTE_MS / PASS_MS / run.TimeScale);
    for (int k = 0; k < passes && !reached; ++k) {
        const TReadiness readiness = rig.Pass();
        if (rig.Room() >= run.Setpoint) {
            reached = rig.NowMs();
            EXPECT_EQ(readiness.Kind, TReadiness::READY);
        } else {
            EXPECT_NE(readiness.Kind, TReadiness::READY) << rig.NowMs();
            shown.push_back({rig.NowMs(), readiness});
        }
    }
    ASSERT_TRUE(reached);
    std::optional<std::int64_t> firstEstimate;
    for (const TShown& s : shown) {
        if (s.Readiness.Kind != TReadiness::MINUTES) {
            EXPECT_TRUE(!firstEstimate) << "estimate went away at " << s.AtMs << " ms";
            continue;
        }
        firstEstimate = firstEstimate.value_or(s.AtMs);
        const double remaining = static_cast<double>(*reached - s.AtMs) / MINUTE_MS;
        EXPECT_NEAR(s.Readiness.Minutes, remaining, std::max(0.15 * remaining, 2.0))
            << "at " << s.AtMs / 1000 << " s";
        EXPECT_GE(s.Readiness.Minutes, 1);
    }
    ASSERT_TRUE(firstEstimate);
    // Within the first quarter of the heating at real speed; within a minute of panel time where
    // the model runs ten or twenty times faster (the demo's).
    const std::int64_t by = run.TimeScale == 1 ? *reached / 4 : MINUTE_MS;
    EXPECT_LE(*firstEstimate, by);
    // Shown in whole minutes, in steps of five above half an hour.
    for (const TShown& s : shown) {
        if (s.Readiness.Minutes >= TReadyEstimate::COARSE_FROM) {
            EXPECT_EQ(s.Readiness.Minutes % 5, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Model, HeatUpFromRoomTemperature,
                         ::testing::Values(THeatUp{1, 600, 1}, THeatUp{1, 800, 1},
                                           THeatUp{1, 1000, 1}, THeatUp{2, 600, 1},
                                           THeatUp{2, 800, 1}, THeatUp{3, 600, 1},
                                           THeatUp{3, 800, 1}, THeatUp{3, 1000, 1},
                                           THeatUp{4, 600, 1}, THeatUp{4, 800, 1},
                                           THeatUp{1, 800, 10}, THeatUp{3, 1000, 10},
                                           THeatUp{2, 800, 10}, THeatUp{1, 800, 20}),
                         Name);

// --- What makes the estimate go away, and what brings it back ---------------------------------

// Unit 1 heats from ambient toward 80 °C at real speed; after ten minutes, with an estimate
// shown, something happens. The trace says what the estimate must do at once and later.
struct TTrace {
    const char* Name;
    std::function<TReadiness(THeatingRig&)> Happens; // the estimate right after it
    TReadiness::TKind RightAfter;
    // Minutes after it by which the estimate is shown again; none when it must stay away.
    std::optional<int> BackWithin;
    // And the estimate must not come back for this long, as the curve since then is too short.
    int AwayAtLeastPasses = 0;
};

TReadiness Passes(THeatingRig& Rig, int Count) {
    TReadiness last;
    for (int k = 0; k < Count; ++k) {
        last = Rig.Pass();
    }
    return last;
}

constexpr int PASSES_PER_MINUTE = static_cast<int>(MINUTE_MS / PASS_MS);

const TTrace TRACES[] = {
    {"HeaterSwitchedOff",
     [](THeatingRig& Rig) {
         Rig.Command(CMD_HEATER);
         return Rig.Pass();
     },
     TReadiness::NONE, std::nullopt},
    // Heating runs on freely below both set temperatures: the same curve answers for the new one.
    {"SetTemperatureRaised",
     [](THeatingRig& Rig) {
         Rig.StoreSetpoint(1000);
         return Rig.Pass();
     },
     TReadiness::MINUTES, 0},
    {"SetTemperatureLoweredBelowTheRoom",
     [](THeatingRig& Rig) {
         Rig.StoreSetpoint(400);
         return Rig.Pass();
     },
     TReadiness::READY, 0},
    // Another sauna selected for two minutes, then this one again: what happened meanwhile was
    // not seen, so the curve starts again.
    {"SaunaChangedAndBack",
     [](THeatingRig& Rig) {
         Rig.Unseen(2 * MINUTE_MS);
         return Rig.Pass();
     },
     TReadiness::NONE, 5, 2 * PASSES_PER_MINUTE},
    // An answer lost: the readings old for a moment, the estimate back with the next answer, as
    // the curve on both sides is one heating.
    {"AnswerLost",
     [](THeatingRig& Rig) {
         EXPECT_EQ(Rig.Unseen(3000).Kind, TReadiness::NONE);
         return Rig.Pass();
     },
     TReadiness::MINUTES, 0},
    {"LinkLostForAMinute",
     [](THeatingRig& Rig) {
         Rig.Unseen(MINUTE_MS);
         return Rig.Pass();
     },
     TReadiness::NONE, 5, 2 * PASSES_PER_MINUTE},
    // The door open: six degrees gone at once, won back a tenth per pass as the air heats again.
    // The curve since bends where the air has caught up, and no time is read from it until the
    // fit has more of the room's own heating than of that.
    {"DoorOpened",
     [](THeatingRig& Rig) {
         auto lost = std::make_shared<int>(60);
         Rig.Reads([lost](int Room) {
             *lost = std::max(*lost - 1, 0);
             return Room - *lost;
         });
         return Rig.Pass();
     },
     TReadiness::NONE, 15, 2 * PASSES_PER_MINUTE},
    // A sensor stuck at one value: flat is not heating, whatever the heater's coil says; the
    // estimate is gone within a minute and a few passes.
    {"SensorStuck",
     [](THeatingRig& Rig) {
         const int stuck = Rig.Room();
         Rig.Reads([stuck](int) { return stuck; });
         return Passes(Rig, PASSES_PER_MINUTE + 4);
     },
     TReadiness::NONE, std::nullopt},
};

class EstimateTrace : public ::testing::TestWithParam<TTrace> {};

TEST_P(EstimateTrace, GoesAwayOrRecoversHonestly) {
    const TTrace& trace = GetParam();
    THeatingRig rig(UNIT, 800, 1);
    rig.Command(CMD_HEATER);
    ASSERT_EQ(Passes(rig, 10 * PASSES_PER_MINUTE).Kind, TReadiness::MINUTES);
    EXPECT_EQ(trace.Happens(rig).Kind, trace.RightAfter);
    int away = 0;
    std::optional<int> backAfter;
    for (int k = 0; k < 20 * PASSES_PER_MINUTE && !backAfter; ++k) {
        const TReadiness now = rig.Pass();
        if (now.Kind != TReadiness::NONE) {
            backAfter = k;
        } else {
            ++away;
        }
    }
    if (!trace.BackWithin) {
        EXPECT_FALSE(backAfter) << "came back after " << *backAfter << " passes";
        return;
    }
    ASSERT_TRUE(backAfter);
    EXPECT_GE(away, trace.AwayAtLeastPasses);
    EXPECT_LE(*backAfter, *trace.BackWithin * PASSES_PER_MINUTE);
}

INSTANTIATE_TEST_SUITE_P(Traces, EstimateTrace, ::testing::ValuesIn(TRACES),
                         [](const ::testing::TestParamInfo<TTrace>& Info) {
                             return std::string(Info.param.Name);
                         });

// Whatever the curve, the estimate is never below a minute and never flickers between two
// values on consecutive passes: once it changes, it does not change back on the next pass.
TEST(ReadyEstimate, ShownMinutesCountDownWithoutFlicker) {
    THeatingRig rig(4, 800, 1);
    rig.Command(CMD_HEATER);
    std::vector<int> shown;
    for (int k = 0; k < 40 * PASSES_PER_MINUTE; ++k) {
        const TReadiness now = rig.Pass();
        if (now.Kind == TReadiness::MINUTES && (shown.empty() || shown.back() != now.Minutes)) {
            shown.push_back(now.Minutes);
        }
    }
    ASSERT_GE(shown.size(), 10u);
    for (std::size_t k = 2; k < shown.size(); ++k) {
        EXPECT_NE(shown[k], shown[k - 2]) << "back to " << shown[k];
    }
    EXPECT_GE(*std::min_element(shown.begin(), shown.end()), 1);
}

// What the operator reads and a screen reader hears of it.
TEST(ReadyEstimate, TextsSayTheMinutesOrReady) {
    EXPECT_EQ(ReadinessText({TReadiness::MINUTES, 14}), QStringLiteral("Gotowa za ok. 14 min"));
    EXPECT_EQ(ReadinessText({TReadiness::READY, 0}), QStringLiteral("Gotowa"));
    EXPECT_EQ(ReadinessText({}), QString());
    const std::pair<int, const char*> spoken[] = {
        {1, "Gotowa za około 1 minutę"},   {3, "Gotowa za około 3 minuty"},
        {5, "Gotowa za około 5 minut"},    {12, "Gotowa za około 12 minut"},
        {22, "Gotowa za około 22 minuty"}, {35, "Gotowa za około 35 minut"}};
    for (const auto& [minutes, name] : spoken) {
        EXPECT_EQ(ReadinessName({TReadiness::MINUTES, minutes}), QString::fromUtf8(name));
    }
    EXPECT_EQ(ReadinessName({}), QStringLiteral("Brak oszacowania gotowości"));
}

} // namespace
