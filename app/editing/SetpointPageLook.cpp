/*
 * Keeps one setpoint page's look in step with a TSetpointState. Show sets the colours of the
 * value, the limits and a caption under the value, sets the caption's text, and enables or
 * disables the page's controls. While nothing has been read (loading, failed), these are grey and
 * the controls are disabled. A loaded value keeps its label's own colour, and any other state with
 * a value turns it orange. ValueName gives a screen reader the same state after the value, and
 * FocusWhenLoaded can move focus once a value arrives.
 */
#include "SetpointPageLook.h"

#include "StatusColours.h"
#include "TFitLabel.h"
#include "TextColor.h"

#include <QLabel>

namespace {
// Between the down button and the store button on the value's panel.
constexpr QRect CAPTION_BOX{5, 312, 270, 40};
constexpr int CAPTION_PIXEL_SIZE = 17;

// The limits as the page shows them.
QString OutOfRange(const QLabel* Min, const QLabel* Max) {
    // The limits come from the labels' own text, so the message shows the same numbers as the
    // page.
    return QStringLiteral("Poza zakresem ") + Min->text() + QStringLiteral("\u2013") + Max->text() +
           QStringLiteral(": zmień wartość");
}

QString CaptionText(TSetpointState State, const QLabel* Min, const QLabel* Max) {
    switch (State) {
    case SETPOINT_LOADING:
        return QStringLiteral("Wczytywanie nastawy...");
    case SETPOINT_FAILED:
        return QStringLiteral("Nie udało się wczytać nastawy");
    case SETPOINT_EDITED:
        return QStringLiteral("Zmiana niezapisana");
    case SETPOINT_STORING:
        return QStringLiteral("Zapisywanie...");
    case SETPOINT_UNCONFIRMED:
        return QStringLiteral("Zmiana niepotwierdzona");
    case SETPOINT_OUT_OF_RANGE:
        return OutOfRange(Min, Max);
    case SETPOINT_LOADED:
        break;
    }
    // A loaded setpoint has an empty caption: nothing is shown under the value.
    return {};
}

// The state as a screen reader says it after the value.
QString SpokenState(TSetpointState State, const QLabel* Min, const QLabel* Max) {
    switch (State) {
    case SETPOINT_LOADING:
        return QStringLiteral(", wczytywanie nastawy");
    case SETPOINT_FAILED:
        return QStringLiteral(", nie udało się wczytać nastawy");
    case SETPOINT_EDITED:
        return QStringLiteral(", zmiana niezapisana");
    case SETPOINT_STORING:
        return QStringLiteral(", zapisywanie");
    case SETPOINT_UNCONFIRMED:
        return QStringLiteral(", zmiana niepotwierdzona");
    case SETPOINT_OUT_OF_RANGE:
        // The message is lowercased here because it follows a comma in the spoken text.
        return QStringLiteral(", ") + OutOfRange(Min, Max).toLower();
    case SETPOINT_LOADED:
        break;
    }
    return {};
}

bool HasValue(TSetpointState State) {
    // Only these two states have no block that has been read, so there is no value or limits to
    // show.
    return State != SETPOINT_LOADING && State != SETPOINT_FAILED;
}

} // namespace

TSetpointPageLook::TSetpointPageLook(QLabel* Value, QLabel* Max, QLabel* Min,
                                     std::vector<QWidget*> Controls)
    : FValue(Value), FMax(Max), FMin(Min), FCaption(new TFitLabel(Value->parentWidget())),
      FControls(std::move(Controls)), FValueColour(TextColor(Value)), FLimitColour(TextColor(Max)) {
    // The caption's name is built from the value label's name, so each page's caption has a name
    // of its own.
    FCaption->setObjectName(Value->objectName() + QStringLiteral("State"));
    FCaption->setGeometry(CAPTION_BOX);
    FCaption->setAlignment(Qt::AlignCenter);
    QFont font = Value->font();
    font.setPixelSize(CAPTION_PIXEL_SIZE);
    font.setBold(true);
    FCaption->setFont(font);
    FCaption->show();
    // The page starts out as loading: the value and limits are grey and every control is disabled
    // until the first Show that has a value.
    Show(SETPOINT_LOADING);
}

void TSetpointPageLook::Show(TSetpointState State) {
    FState = State;
    const bool real = HasValue(State);
    const QColor grey = QColor::fromRgba(StatusColours::DimGray);
    const QColor orange = QColor::fromRgba(StatusColours::Orange);
    // For example, SETPOINT_EDITED has a value but is not loaded, so the value turns orange;
    // SETPOINT_LOADING makes it grey.
    const QColor value = !real ? grey : State == SETPOINT_LOADED ? FValueColour : orange;
    SetTextColor(FValue, value);
    SetTextColor(FMax, real ? FLimitColour : grey);
    SetTextColor(FMin, real ? FLimitColour : grey);
    const bool refused = State == SETPOINT_FAILED || State == SETPOINT_OUT_OF_RANGE;
    // The caption is red when a load fails or a value is out of range, orange for the other states
    // that have a value, and grey while loading.
    SetTextColor(FCaption, refused ? QColor::fromRgba(StatusColours::Red) : real ? orange : grey);
    FCaption->setText(CaptionText(State, FMin, FMax));
    for (QWidget* control : FControls) {
        control->setEnabled(real);
    }
    // The wait ends on the first state that has a value; focus moves to the first control only if
    // the waiting widget still holds it.
    if (real && FFocusWaiting) {
        if (FFocusWaiting->hasFocus() && !FControls.empty()) {
            FControls.front()->setFocus(Qt::ShortcutFocusReason);
        }
        FFocusWaiting = nullptr;
    }
}

void TSetpointPageLook::FocusWhenLoaded(QWidget* Waiting) {
    FFocusWaiting = Waiting;
}

QString TSetpointPageLook::ValueName(const QString& What) const {
    // With no value yet, the spoken name is What followed directly by the state.
    const QString value = HasValue(FState) ? QStringLiteral(" ") + FValue->text() : QString();
    return What + value + SpokenState(FState, FMin, FMax);
}
