// The heating curve and the estimate in the real window, on a scripted gateway whose sauna 2
// follows the simulator's room model (unit 1's room, set to 60 °C) in real time. Each state is
// rendered at 100 % and 200 % to screens/ in the build tree as heat-curve-STATE.png: no estimate
// (heater off), heating with an estimate, old readings, the gap the silent link left, ready,
// another sauna not yet answered (unknown), and sauna 2's own curve again. The checks read what
// the chart drew, and that the chart is painted again only when its curve has gained a point.
#include "ColdRoom.h"
#include "HeatChartLooks.h"
#include "LinkedWindow.h"
#include "ModbusReplies.h"
#include "RepaintWatch.h"
#include "SaunaREG.h"
#include "SimController.h"
#include "TFitLabel.h"
#include "THeatChart.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int TICKS_PER_MINUTE = 600;
// A poll pass of the five blocks, three ticks each, and a little more.
constexpr int PASS_TICKS = 5 * 3 + 3;

struct TDrawn {
    int Curve = 0; // pixels in the curve's live colour
    int Stale = 0; // pixels in the stale grey
};

class HeatCurveView : public ::testing::Test {
protected:
    // The link has polled sauna 1 (a heating sauna) once; the room is sauna 2, seen from now on.
    HeatCurveView() : Room(ColdRoom(1, 600), 0, [](const std::string&) {}) {
        Start = Link.Rig.Fake->NowMs();
        Link.Rig.Fake->Responder = [this](const QByteArray& Request) {
            return Silent ? QByteArray() : ReplyFromController(Link.Controller, Request);
        };
        Window.BtSelectSauna2->click();
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    // Ticks the port while the room model follows the scripted clock, until Done holds; whether
    // it does within MaxTicks.
    bool Run(const std::function<bool()>& Done, int MaxTicks) {
        for (int tick = 0; tick < MaxTicks; ++tick) {
            const std::int64_t ms = Link.Rig.Fake->NowMs() - Start;
            Room.AdvanceTo({std::chrono::milliseconds(ms), ms});
            Link.Controller.WriteTableREG(REG_TEMP_ACT, Room.ReadREG(REG_TEMP_ACT));
            Link.Controller.WriteTableREG(REG_TEMP_SET, Room.ReadREG(REG_TEMP_SET));
            Link.Controller.WriteTableBIT(BIT_HEATER, Room.ReadBIT(BIT_HEATER));
            Link.Rig.Tick(1);
            if (Done()) {
                return true;
            }
        }
        return false;
    }
    void Pass(int Count = 1) {
        Run([] { return false; }, Count * PASS_TICKS);
    }
    QString Readiness() const { return Window.LabReadiness->text(); }

    // Writes the left column of the main page at 100 % and 200 %, and what the chart drew.
    TDrawn Write(const QString& State) {
        EXPECT_TRUE(QDir().mkpath(KOV_SCREENS_DIR));
        TDrawn drawn;
        for (const qreal ratio : {1.0, 2.0}) {
            QImage image(Window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::black);
            Window.render(&image);
            const QRect column = QRect(0, 238 + 250, 180, 230);
            const QImage part = image.copy(QRect(column.topLeft() * ratio, column.size() * ratio));
            const QString name = QStringLiteral("heat-curve-") + State;
            EXPECT_TRUE(part.save(
                QDir(KOV_SCREENS_DIR).filePath(ratio == 1.0 ? name + ".png" : name + "@2x.png")));
            if (ratio == 1.0) {
                drawn = Drawn(image);
            }
        }
        return drawn;
    }
    TDrawn Drawn(const QImage& Image) const {
        const QRect chart(Window.HeatChart->mapTo(&Window, QPoint(0, 0)), Window.HeatChart->size());
        TDrawn drawn;
        for (int y = chart.top(); y <= chart.bottom(); ++y) {
            for (int x = chart.left(); x <= chart.right(); ++x) {
                const QRgb pixel = Image.pixel(x, y);
                drawn.Curve += pixel == HeatChartLooks::Curve.rgb() ? 1 : 0;
                drawn.Stale += pixel == HeatChartLooks::Stale.rgb() ? 1 : 0;
            }
        }
        return drawn;
    }

    LinkedWindow Link;
    TKovMainNavigation& Window = Link.Window();
    TSimController Room;
    std::int64_t Start = 0;
    bool Silent = false;
};

TEST_F(HeatCurveView, ShowsEachStateOfTheCurveAndTheEstimate) {
    // A cold room, the heater off: a flat live curve and no estimate.
    Run([] { return false; }, 2 * TICKS_PER_MINUTE);
    EXPECT_EQ(Readiness(), QString());
    const TDrawn cold = Write(QStringLiteral("no-estimate"));
    EXPECT_GT(cold.Curve, 2);

    // The heater on: an estimate once three minutes of heating have been seen.
    Room.WriteREG(REG_COMMAND, CMD_HEATER, {});
    ASSERT_TRUE(Run([this] { return Readiness().startsWith(QStringLiteral("Gotowa za ok. ")); },
                    5 * TICKS_PER_MINUTE));
    Run([] { return false; }, 5 * TICKS_PER_MINUTE);
    EXPECT_TRUE(Readiness().startsWith(QStringLiteral("Gotowa za ok. ")));
    EXPECT_TRUE(Readiness().endsWith(QStringLiteral(" min")));
    EXPECT_GT(Write(QStringLiteral("estimate")).Curve, cold.Curve);

    // The gateway silent for three minutes: the readings old, the curve greyed, no estimate.
    Silent = true;
    Run([] { return false; }, 3 * TICKS_PER_MINUTE);
    EXPECT_EQ(Readiness(), QString());
    const TDrawn old = Write(QStringLiteral("old"));
    EXPECT_EQ(old.Curve, 0);
    EXPECT_GT(old.Stale, 20);

    // Answers again: live once more, with the gap where nothing was read, and no estimate
    // until the curve since is long enough.
    Silent = false;
    Pass(8);
    EXPECT_EQ(Readiness(), QString());
    EXPECT_GT(Write(QStringLiteral("gap")).Curve, 20);

    // Ready with the first pass that reads the set temperature.
    ASSERT_TRUE(Run([this] { return Link.Controller.ReadTableREG(REG_TEMP_ACT) >= 600; },
                    30 * TICKS_PER_MINUTE));
    ASSERT_TRUE(Run([this] { return Readiness() == QStringLiteral("Gotowa"); }, PASS_TICKS));
    Run([] { return false; }, 3 * TICKS_PER_MINUTE);
    EXPECT_EQ(Readiness(), QStringLiteral("Gotowa"));
    EXPECT_GT(Write(QStringLiteral("ready")).Curve, 20);

    // Sauna 3, not answered yet: its chart starts empty, and nothing is estimated.
    Silent = true;
    Window.BtSelectSauna3->click();
    Run([] { return false; }, 2);
    EXPECT_EQ(Readiness(), QString());
    const TDrawn unknown = Write(QStringLiteral("unknown"));
    EXPECT_EQ(unknown.Curve + unknown.Stale, 0);

    // Back on sauna 2: its own curve again, up to where it was left.
    Window.BtSelectSauna2->click();
    Run([] { return false; }, 2);
    EXPECT_GT(Write(QStringLiteral("back-on-sauna-2")).Stale, 20);
}

// Ticks that bring no new reading of the temperature (the gateway silent for a pass, the
// readings still live) leave the chart unpainted; the next answer paints it.
TEST_F(HeatCurveView, TheChartIsPaintedOnlyWhenItsCurveGainsAPoint) {
    Room.WriteREG(REG_COMMAND, CMD_HEATER, {});
    Pass(4);
    // Just after the answer with the temperature: the next request for it goes unanswered.
    ASSERT_TRUE(Link.TickUntilAnswered(3, 1));
    QApplication::processEvents();
    Silent = true;
    {
        const TRepaintWatch watch;
        for (int tick = 0; tick < 15; ++tick) {
            Run([] { return true; }, 1);
            QApplication::processEvents();
        }
        EXPECT_FALSE(watch.Painted.contains(Window.HeatChart));
    }
    Silent = false;
    const TRepaintWatch watch;
    Pass(2);
    QApplication::processEvents();
    EXPECT_TRUE(watch.Painted.contains(Window.HeatChart));
}

} // namespace
