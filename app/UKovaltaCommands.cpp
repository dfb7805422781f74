// The operator's commands: the device and heating-mode buttons queue one command write each,
// the sauna buttons readdress the port and every queued request, the bottom bar opens the main,
// sauna and settings pages, and the page buttons dim while pressed. A command is only queued
// here; the poll engine sends it on a later tick.
#include "UKovalta.h"

#include "SaunaREG.h"
#include "TControlEffect.h"
#include "TStyledButton.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <optional>

namespace {

// The failed transaction's answer was the controller's refusal: an exception answer (the
// request's function with its high bit set) to the request in flight, which it did not act on.
// Any other failure leaves open whether the request was acted on.
bool AnswerRefused(const TDravonPort& Port) {
    constexpr std::int32_t TRANS_ID_HIGH = 1;
    constexpr std::int32_t TRANS_ID_LOW = 2;
    constexpr std::int32_t FUNCTION = 8;
    constexpr std::uint8_t EXCEPTION_BIT = 0x80;
    return Port.ErrorCode() == ERROR_REC &&
           Port.ReadRxBuffer(TRANS_ID_HIGH) == Port.ReadTxBuffer(TRANS_ID_HIGH) &&
           Port.ReadRxBuffer(TRANS_ID_LOW) == Port.ReadTxBuffer(TRANS_ID_LOW) &&
           Port.ReadRxBuffer(FUNCTION) == (Port.ReadTxBuffer(FUNCTION) | EXCEPTION_BIT);
}

// The unit of the request whose answer has just been accepted.
std::uint8_t AnsweringUnit(const TDravonPort& Port) {
    constexpr std::int32_t UNIT_ID = 7;
    return Port.ReadTxBuffer(UNIT_ID);
}

// A pressed page button, with its lamp or caption, shows at half opacity.
constexpr qreal PRESSED_OPACITY = 0.5;
constexpr qreal RELEASED_OPACITY = 1.0;

// The opacity of a whole control together with its child controls. A styled button keeps its
// own dimming while it is disabled on top of it.
void SetControlOpacity(QObject* Control, qreal Opacity) {
    if (auto* styled = qobject_cast<TStyledButton*>(Control)) {
        styled->SetOpacity(Opacity);
    } else if (auto* widget = qobject_cast<QWidget*>(Control)) {
        ControlEffect(widget)->SetSourceOpacity(Opacity);
    }
}

} // namespace

// Each click queues one write whatever the output's state: every command switches it over. The
// button shows the command pending until the poll set has read the output back after it.
void TKovMainNavigation::BtDeviceSSClick(QObject* Sender) {
    const std::int32_t code = TagOf(Sender);
    SendCommand(Sender, code, {.Coil = true, .Num = SwitchedCoil(code)});
}

void TKovMainNavigation::BtSaunaModeClick(QObject* Sender) {
    SendCommand(Sender, CMD_HEAT_MODE, {.Coil = false, .Num = REG_HEAT_MODE});
}

// What the output will show before the command acts is kept while the selected sauna's reading
// of it is known: it tells later whether a command whose answer was lost was acted on. Each
// command still on its way before this one switches an output over once more; where one steps
// the heating mode, what it will show is not known. An answered command is the operator's
// action gone through, which ends the sauna's note on commands.
void TKovMainNavigation::SendCommand(QObject* Sender, std::int32_t Code, TReadBack Shows) {
    const std::uint8_t unit = Port->SlaveAddr();
    const std::int32_t ahead = FPending.NotYetShown(unit, Shows);
    const std::int32_t slot = Port->Sockets->AddWriteRW(unit, REG_COMMAND, Code);
    auto* button = qobject_cast<TStyledButton*>(Sender);
    if (slot == 0 || button == nullptr) {
        return;
    }
    std::optional<std::int32_t> before;
    if (Shows.Coil && Port->AgeBIT(Shows.Num) != READING_UNKNOWN) {
        before = Port->Sauna->ReadTableBIT(Shows.Num) != (ahead % 2 == 1);
    } else if (!Shows.Coil && ahead == 0 && Port->AgeREG(Shows.Num) != READING_UNKNOWN) {
        before = Port->Sauna->ReadTableREG(Shows.Num);
    }
    Port->Sockets->SetOnSocketEnd(slot, [this, unit](std::int32_t SocketNum) {
        FPending.Written(SocketNum);
        FNotes.Clear(unit, NOTE_COMMAND);
    });
    FPending.Sent(button, slot, {.Unit = unit, .Shows = Shows, .Before = before});
}

// A failed transaction ends what it belonged to: a command, a store or a setpoint load, each
// told whether the controller refused it.
void TKovMainNavigation::RequestFailed(std::int32_t SocketNum) {
    const bool refused = AnswerRefused(*Port);
    if (const std::optional<TSentCommand> command = FPending.Failed(SocketNum)) {
        CommandFailed(*command, refused);
    }
    FRefusing = refused;
    EditBlocks->Failed(SocketNum);
    FRefusing = false;
}

// A refused command failed. One whose answer was lost switched its output over or did not: the
// next read of the output from that sauna tells, against what it showed before the command.
void TKovMainNavigation::CommandFailed(const TSentCommand& Command, bool Refused) {
    if (Refused) {
        FNotes.Failed(Command.Unit, NOTE_COMMAND);
    } else if (const std::optional<std::int32_t> before = Command.Before) {
        FNotes.Unconfirmed(
            Command.Unit, NOTE_COMMAND,
            TSaunaNotes::TSettle{.Reads = Command.Shows,
                                 .ActedOn = [before](std::int32_t Read) { return Read != *before; },
                                 .Settled = {}});
    } else {
        FNotes.Unconfirmed(Command.Unit, NOTE_COMMAND, std::nullopt);
    }
}

// The operator has answered the note: the status line says so at once.
void TKovMainNavigation::ClearNote(std::uint8_t Unit, TNoteTopic Topic) {
    FNotes.Clear(Unit, Topic);
    PortError(Port->Status(), Port->ErrorCode());
}

// A block of the poll set has come from the sauna it was asked of: what it shows ends the
// pending looks of that sauna's commands and settles its unconfirmed notes.
void TKovMainNavigation::BlockRead(bool Coils, std::int32_t First, std::int32_t Count) {
    const std::uint8_t unit = AnsweringUnit(*Port);
    FPending.BlockRead(unit, Coils, First, Count);
    FNotes.BlockRead(unit, Coils, First, Count, *Port->Sauna);
}

// The poll set and every request made from now on go to the chosen sauna; a command, a store or
// a load already queued keeps the sauna it was made for. An open setpoint page loads the new
// sauna's setpoint.
void TKovMainNavigation::BtSaunaSelectClick(QObject* Sender) {
    const auto address = static_cast<std::uint8_t>(TagOf(Sender) & 0xFF);
    const bool same = address == Port->SlaveAddr();
    Port->SetSlaveAddr(address);
    MarkSelectedSauna();
    if (same) {
        return;
    }
    Port->Sockets->SetAddress(address);
    // Nothing on screen is the new sauna's until it has answered; its commands' looks and its
    // notes are its own.
    FPending.Select(address);
    ShowReadings();
    PortError(Port->Status(), Port->ErrorCode());
    ReloadOpenPage();
}

// The sauna page shows the chosen sauna's button held in, lit in amber on a bronze face. The
// buttons are one group of choices: holding one in releases the one held before.
void TKovMainNavigation::MarkSelectedSauna() {
    constexpr QRgb SELECTED_FACE = 0xFF6B4A1E;
    constexpr QRgb SELECTED_TEXT = 0xFFFFD27F;
    for (QPushButton* button : {BtSelectSauna1, BtSelectSauna2, BtSelectSauna3, Button1}) {
        const bool selected = TagOf(button) == Port->SlaveAddr();
        if (!button->property("LayoutPalette").isValid()) {
            button->setProperty("LayoutPalette", button->palette());
        }
        if (selected) {
            button->setChecked(true);
        }
        QPalette palette = button->property("LayoutPalette").value<QPalette>();
        if (selected) {
            palette.setColor(QPalette::Button, QColor::fromRgba(SELECTED_FACE));
            palette.setColor(QPalette::ButtonText, QColor::fromRgba(SELECTED_TEXT));
        }
        button->setPalette(palette);
    }
}

void TKovMainNavigation::BtSelTabMainClick(QObject* Sender) {
    TabControl->setCurrentIndex(TagOf(Sender));
    KovMode = KOV_MODE_MAIN;
}

void TKovMainNavigation::BtSelTabParamClick(QObject* Sender) {
    TabControl->setCurrentIndex(TagOf(Sender));
    KovMode = KOV_MODE_SET_PARAM;
}

void TKovMainNavigation::BtSelTabSettingsClick(QObject* Sender) {
    TabControl->setCurrentIndex(TagOf(Sender));
    KovMode = KOV_MODE_SETTINGS;
    ShowServerState(Port->SocketServerStart());
}

void TKovMainNavigation::BtMouseDown(QObject* Sender) {
    SetControlOpacity(Sender, PRESSED_OPACITY);
}

void TKovMainNavigation::BtMouseUp(QObject* Sender) {
    SetControlOpacity(Sender, RELEASED_OPACITY);
}
