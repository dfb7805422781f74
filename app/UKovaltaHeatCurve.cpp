// The heating curve on the main page: the selected sauna's chart in the left column below the
// controller's model and version, down to the heating-mode button, and under it the estimate of
// when the sauna will be ready. Both are drawn again only when the curve gains a point or a
// break, or another sauna's curve is shown.
#include "UKovalta.h"

#include "ReadinessTexts.h"
#include "TFitLabel.h"
#include "THeatChart.h"

#include <QLabel>

namespace {

const QRect CHART_BOX{10, 270, 160, 150};
const QRect READINESS_BOX{10, 426, 160, 32};
// The estimate in the blue and the font of the information texts above it.
const QColor READINESS_COLOUR{0x1E, 0x90, 0xFF};
constexpr int READINESS_POINT_SIZE = 13;

} // namespace

void TKovMainNavigation::SetUpHeatCurve() {
    FHeatCurve = std::make_unique<THeatRecorder>(*Port);
    HeatChart = new THeatChart(TabPanel);
    HeatChart->setObjectName(QStringLiteral("HeatChart"));
    HeatChart->setGeometry(CHART_BOX);
    LabReadiness = new TFitLabel(TabPanel);
    LabReadiness->setObjectName(QStringLiteral("LabReadiness"));
    LabReadiness->setGeometry(READINESS_BOX);
    LabReadiness->setAlignment(Qt::AlignCenter);
    QFont font = LabInfo1->font();
    font.setPointSize(READINESS_POINT_SIZE);
    font.setBold(true);
    LabReadiness->setFont(font);
    QPalette palette = LabReadiness->palette();
    palette.setColor(QPalette::WindowText, READINESS_COLOUR);
    LabReadiness->setPalette(palette);
    HeatChart->ShowCurve(FHeatCurve->Curve());
}

void TKovMainNavigation::ShowHeatCurve() {
    HeatChart->ShowCurve(FHeatCurve->Curve());
    LabReadiness->setText(ReadinessText(FReadiness.Update(FHeatCurve->Curve())));
}
