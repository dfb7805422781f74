// The status view's cost on every port event: the time of one PortTrans call, and how many
// widgets it makes repaint. With an unchanged image no widget should repaint. Beside it, what a
// heating sauna's repaint costs.
#include "BenchMain.h"
#include "LinkedWindow.h"
#include "RepaintWatch.h"
#include "WindowRig.h"

#include "SaunaREG.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// The window shown and drawn once with the image, so that only changes are left to paint.
void ShowSettled(WindowRig& Rig) {
    FillHeatingSauna(Rig.Sauna());
    Rig.Raise(PORT_COMPLETE);
    Rig.Window->show();
    QApplication::processEvents();
}

// The widgets that repaint once the events pending after the calls are processed.
int CountRepainted() {
    TRepaintWatch watch;
    QApplication::processEvents();
    return static_cast<int>(watch.Painted.size());
}

void BM_PortTransUnchangedImage(benchmark::State& state) {
    WindowRig rig;
    ShowSettled(rig);
    for (auto _ : state) {
        rig.Window->Port->OnTrans(PORT_COMPLETE);
    }
    state.counters["widgets_repainted"] = CountRepainted();
}
BENCHMARK(BM_PortTransUnchangedImage);

// One transaction as the poll shows it, an unchanged image: the Tx and Rx indicators change
// colour on every step and repaint alone.
void BM_PortTransOneTransaction(benchmark::State& state) {
    WindowRig rig;
    ShowSettled(rig);
    for (auto _ : state) {
        for (const TPortStatus step : {PORT_TRANS, PORT_REC, PORT_COMPLETE}) {
            rig.Window->Port->OnTrans(step);
        }
    }
    state.counters["widgets_repainted"] = CountRepainted();
}
BENCHMARK(BM_PortTransOneTransaction);

// For comparison: a new temperature on every call repaints the digits that change, and what
// lies under them.
void BM_PortTransNewTemperature(benchmark::State& state) {
    WindowRig rig;
    ShowSettled(rig);
    std::int32_t temperature = 853;
    for (auto _ : state) {
        temperature = temperature == 853 ? 742 : 853;
        rig.Sauna().WriteTableREG(REG_TEMP_ACT, temperature);
        rig.Window->Port->OnTrans(PORT_COMPLETE);
    }
    state.counters["widgets_repainted"] = CountRepainted();
}
BENCHMARK(BM_PortTransNewTemperature);

// A heating sauna's repaint once a pass of the poll set has read it a degree warmer (the units
// digit, and now and then the tens) and a minute more of work time (its label and the dial):
// only the repaint is timed, with the Tx and Rx indicators that changed during the pass. The
// temperature runs round from 40 to 99 degrees, the work time from half an hour to two hours;
// one round of each is shown before the timing starts, as a panel that has watched its sauna
// heat for a while has every digit drawn once.
void BM_HeatingSaunaRepaint(benchmark::State& state) {
    LinkedWindow linked;
    linked.Window().show();
    QApplication::processEvents();
    std::int32_t temperature = 400;
    std::int32_t timer = 30;
    const auto readWarmer = [&linked, &temperature, &timer] {
        temperature = temperature >= 990 ? 400 : temperature + 10;
        timer = timer >= 120 ? 30 : timer + 1;
        linked.Controller.WriteTableREG(REG_TEMP_ACT, temperature);
        linked.Controller.WriteTableREG(REG_WORK_TIMER, timer);
        linked.TickUntil([&linked, temperature, timer] {
            return linked.Image().ReadTableREG(REG_TEMP_ACT) == temperature &&
                   linked.Image().ReadTableREG(REG_WORK_TIMER) == timer;
        });
        linked.Rig.Fake->Written.clear();
    };
    constexpr int WORK_TIME_ROUND = 91; // the longer round: 00:30 to 02:00 in minutes
    for (int step = 0; step < WORK_TIME_ROUND; ++step) {
        readWarmer();
        QApplication::processEvents();
    }
    double repainted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readWarmer();
        TRepaintWatch watch;
        state.ResumeTiming();
        QApplication::processEvents();
        repainted += watch.Painted.size();
    }
    state.counters["widgets_repainted"] =
        benchmark::Counter(repainted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeatingSaunaRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
