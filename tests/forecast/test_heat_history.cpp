// The history the chart and the estimate are drawn from: bounded in time and in points, one per
// sauna, and a break only where there was a run of readings to break.
#include "HeatHistory.h"

#include <gtest/gtest.h>

namespace {

THeatPoint Reading(std::int64_t AtMs, std::int32_t Temp = 600) {
    THeatPoint point;
    point.AtMs = AtMs;
    point.Temp = Temp;
    point.Setpoint = 800;
    point.Heating = true;
    return point;
}

TEST(HeatHistory, KeepsThreeHoursOfEachSaunaAndNoMore) {
    THeatHistory history;
    constexpr std::int64_t PASS = 1500;
    constexpr std::int64_t FOUR_HOURS = 4 * 60 * 60 * 1000;
    for (std::int64_t at = 0; at <= FOUR_HOURS; at += PASS) {
        history.Add(1, Reading(at));
    }
    const THeatCurve& curve = history.Of(1);
    EXPECT_GE(curve.front().AtMs, FOUR_HOURS - 3 * 60 * 60 * 1000);
    EXPECT_LE(curve.front().AtMs, FOUR_HOURS - 3 * 60 * 60 * 1000 + PASS);
    EXPECT_EQ(curve.back().AtMs, FOUR_HOURS);
    EXPECT_TRUE(history.Of(2).empty());
}

TEST(HeatHistory, AFloodOfAnswersStaysWithinItsPoints) {
    THeatHistory history;
    for (int k = 0; k < 30000; ++k) {
        history.Add(3, Reading(k));
    }
    EXPECT_EQ(history.Of(3).size(), THeatHistory::MAX_POINTS);
    EXPECT_EQ(history.Of(3).back().AtMs, 29999);
}

TEST(HeatHistory, BreaksOnlyARunOfReadingsAndEachSaunaItsOwn) {
    THeatHistory history;
    EXPECT_FALSE(history.Break(1, 100));
    history.Add(1, Reading(200));
    history.Add(2, Reading(250));
    EXPECT_TRUE(history.Break(1, 300));
    EXPECT_FALSE(history.Break(1, 400));
    history.Add(1, Reading(500, 610));
    const THeatCurve& one = history.Of(1);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_FALSE(one[0].Break);
    EXPECT_TRUE(one[1].Break);
    EXPECT_EQ(one[1].AtMs, 300);
    EXPECT_EQ(one[2].Temp, 610);
    EXPECT_EQ(history.Of(2).size(), 1u);
}

// A break that outlives the readings before it is not left to start the curve.
TEST(HeatHistory, NeverStartsWithABreak) {
    THeatHistory history;
    history.Add(1, Reading(0));
    history.Break(1, 1000);
    history.Add(1, Reading(THeatHistory::KEEP_MS + 500));
    ASSERT_EQ(history.Of(1).size(), 1u);
    EXPECT_FALSE(history.Of(1).front().Break);
}

} // namespace
