/*
 * Simulates one sauna controller as arrays of Modbus holding registers and coils, filled from a
 * TControllerSetup by the constructor. Writes arrive through WriteREG. A write to the command
 * register runs RunCommand, which toggles an output, cycles the heating mode, or starts loading,
 * fills or stores the edit block. AdvanceTo drives time: it runs StepOneSecond once per whole
 * model second to move the room temperature and work timer and republish them. It then fills a
 * pending edit block once its real-time delay has passed. Each change reports one line through the
 * TReport callback.
 */
#include "SimController.h"

#include "SaunaREG.h"

#include <algorithm>
#include <cmath>

namespace {
// HeatLossPerMille is a share per thousand, so a setting of 10 loses 0.01 of the room's excess
// over ambient each minute.
constexpr double PER_MILLE = 1000.0;
constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t SECONDS_PER_MINUTE = 60;

// True unless the configuration type is one of the three fixed ones; StepHeatMode refuses to cycle
// the mode for those.
bool HeatModeSelectable(int ConfigType) {
    return ConfigType != CONFIG_TYPE_FIXED_A && ConfigType != CONFIG_TYPE_FIXED_B &&
           ConfigType != CONFIG_TYPE_FIXED_C;
}

// Keeps the low 16 bits, so a value is taken modulo 65536: 70000 becomes 4464 and -1 becomes
// 65535.
std::uint16_t Word(std::int64_t Val) {
    return static_cast<std::uint16_t>(Val);
}

std::string OnOff(bool On) {
    return On ? "on" : "off";
}
} // namespace

// Heater and light 1 are always fitted; the other three outputs follow the setup. The coils are
// set directly rather than through SetHeater, so a heater that starts on keeps WorkTimerStart
// instead of counting from 0.
TSimController::TSimController(const TControllerSetup& Setup, std::int64_t EditDelayMs,
                               TReport Report, bool KeepEditBlock)
    : FSetup(Setup), FEditDelay(EditDelayMs), FKeepEditBlock(KeepEditBlock),
      FReport(std::move(Report)), FOutputs{{{CMD_HEATER, BIT_HEATER, "heater", true},
                                            {CMD_LIGHT1, BIT_LIGHT1, "light 1", true},
                                            {CMD_LIGHT2, BIT_LIGHT2, "light 2", Setup.Light2Fitted},
                                            {CMD_AROMA, BIT_AROMA, "aroma", Setup.AromaFitted},
                                            {CMD_VENT, BIT_VENT, "vent", Setup.VentFitted}}} {
    FREG[REG_CONFIG_TYPE] = Word(Setup.ConfigType);
    FREG[REG_AROMA_AVAIL] = Setup.AromaFitted ? 1 : 0;
    FREG[REG_VENT_AVAIL] = Setup.VentFitted ? 1 : 0;
    FREG[REG_LIGHT2_AVAIL] = Setup.Light2Fitted ? 1 : 0;
    FREG[REG_HEAT_MODE] = Word(Setup.HeatMode);
    FREG[REG_TEMP_SET] = Word(Setup.TempSet);
    FREG[REG_WORK_TIME_SET] = Word(Setup.WorkTimeSet);
    FREG[REG_CONTROLLER_TYPE] = Word(Setup.ControllerType);
    FREG[REG_FIRMWARE_VERSION] = Word(Setup.FirmwareVersion);
    FBIT[BIT_HEATER] = Setup.HeaterOn;
    FBIT[BIT_LIGHT1] = Setup.Light1On;
    FBIT[BIT_LIGHT2] = Setup.Light2On;
    FBIT[BIT_AROMA] = Setup.AromaOn;
    FBIT[BIT_VENT] = Setup.VentOn;
    FTemp = Setup.TempStart;
    // WorkTimerStart is in minutes and the counter in seconds: 5 minutes starts it at 300.
    FHeaterSeconds = Setup.WorkTimerStart * SECONDS_PER_MINUTE;
    // Fills the temperature and work-timer registers so they read right before the first
    // AdvanceTo.
    PublishMeasurements();
}

void TSimController::AdvanceTo(const TSimTime& Now) {
    // Integer division drops the part second: ModelMs 2500 gives Target 2, so from 0 two steps run
    // and the half second waits for a later call. A Now behind the model's time runs no step; the
    // model never goes back.
    const std::int64_t Target = Now.ModelMs / MS_PER_SECOND;
    while (FModelSeconds < Target) {
        StepOneSecond();
        ++FModelSeconds;
    }
    // The delay is checked against real time, after stepping, so it is not shortened when model
    // time runs faster than real time.
    if (FPendingEdit && Now.Real >= FPendingEdit->DueReal) {
        FillEditBlock(FPendingEdit->Kind);
        FPendingEdit.reset();
    }
}

bool TSimController::WriteREG(int Num, std::uint16_t Val, const TSimTime& Now) {
    if (Num == REG_COMMAND) {
        RunCommand(Val, Now);
        return true;
    }
    if (Num == REG_EDIT_VALUE) {
        // The edit value is taken as is; it is limited only when a store command copies it into a
        // setpoint.
        FREG[REG_EDIT_VALUE] = Val;
        FReport("edit value set to " + std::to_string(Val));
        return true;
    }
    return false;
}

// The command register is cleared again once the command is taken, as the controller does
// when it has acted on it.
void TSimController::RunCommand(int Code, const TSimTime& Now) {
    FREG[REG_COMMAND] = 0;
    // Outputs are searched first, so a command code listed in FOutputs never reaches the switch
    // below.
    if (const TOutput* Output = FindOutput(Code)) {
        SwitchOutput(*Output);
        return;
    }
    switch (Code) {
    case CMD_HEAT_MODE:
        StepHeatMode();
        return;
    case CMD_EDIT_TEMP:
        StartEditLoad(EDIT_TEMP, Now);
        return;
    case CMD_EDIT_TIME:
        StartEditLoad(EDIT_TIME, Now);
        return;
    case CMD_STORE_TEMP:
        StoreEditValue(EDIT_TEMP);
        return;
    case CMD_STORE_TIME:
        StoreEditValue(EDIT_TIME);
        return;
    default:
        // An unknown code changes nothing else; the command register has still been cleared.
        FReport("command " + std::to_string(Code) + ": unknown, ignored");
    }
}

const TSimController::TOutput* TSimController::FindOutput(int Command) const {
    const auto Found = std::find_if(FOutputs.begin(), FOutputs.end(),
                                    [Command](const TOutput& O) { return O.Command == Command; });
    return Found == FOutputs.end() ? nullptr : &*Found;
}

void TSimController::SwitchOutput(const TOutput& Output) {
    const std::string Head =
        "command " + std::to_string(Output.Command) + " (" + Output.Name + "): ";
    if (!Output.Fitted) {
        FReport(Head + "ignored, " + Output.Name + " not fitted");
        return;
    }
    // Each command toggles the coil, so two equal commands in a row leave the output as it was.
    const bool On = !FBIT[static_cast<std::size_t>(Output.Coil)];
    // The heater goes through SetHeater so that switching it on restarts the work timer and
    // republishes the measurements at once.
    if (Output.Coil == BIT_HEATER)
        SetHeater(On);
    else
        FBIT[static_cast<std::size_t>(Output.Coil)] = On;
    FReport(Head + Output.Name + " " + OnOff(On));
}

void TSimController::StepHeatMode() {
    const std::string Head = "command " + std::to_string(CMD_HEAT_MODE) + " (heating mode): ";
    if (!HeatModeSelectable(FSetup.ConfigType)) {
        FReport(Head + "ignored, configuration type " + std::to_string(FSetup.ConfigType) +
                " has a fixed heating mode");
        return;
    }
    // Cycles 0, 1, 2, 3 and back: mode 3 gives (3 + 1) % 4 = 0. Only the register moves;
    // FSetup.HeatMode stays as it was.
    FREG[REG_HEAT_MODE] = Word((FREG[REG_HEAT_MODE] + 1) % 4);
    FReport(Head + "mode " + std::to_string(FREG[REG_HEAT_MODE]));
}

// The edit block reads 0 while the controller is still loading it, or keeps what it last held
// (a reader that comes too early then finds the other setpoint's block).
void TSimController::StartEditLoad(TEditKind Kind, const TSimTime& Now) {
    if (!FKeepEditBlock) {
        for (int Num = EDIT_BLOCK_FIRST; Num < EDIT_BLOCK_FIRST + EDIT_BLOCK_COUNT; ++Num)
            FREG[static_cast<std::size_t>(Num)] = 0;
    }
    // Only one load can be pending: a second edit command before the delay ends replaces the
    // first, whose kind is then never loaded.
    FPendingEdit = TPendingEdit{Kind, Now.Real + FEditDelay};
    const bool Temp = Kind == EDIT_TEMP;
    FReport("command " + std::to_string(Temp ? CMD_EDIT_TEMP : CMD_EDIT_TIME) + " (edit " +
            (Temp ? "temperature" : "work time") + "): edit block loads in " +
            std::to_string(FEditDelay.count()) + " ms");
}

void TSimController::FillEditBlock(TEditKind Kind) {
    const bool Temp = Kind == EDIT_TEMP;
    // The value comes from the setpoint register, not the setup, so a setpoint stored earlier is
    // what the next load shows; limits and step come from the setup.
    FREG[REG_EDIT_VALUE] = FREG[Temp ? REG_TEMP_SET : REG_WORK_TIME_SET];
    FREG[REG_EDIT_MIN] = Word(Temp ? FSetup.TempMin : FSetup.WorkTimeMin);
    FREG[REG_EDIT_MAX] = Word(Temp ? FSetup.TempMax : FSetup.WorkTimeMax);
    FREG[REG_EDIT_STEP] = Word(Temp ? FSetup.TempStep : FSetup.WorkTimeStep);
    FReport(std::string("edit block loaded with the ") + (Temp ? "temperature" : "work time") +
            ": value " + std::to_string(FREG[REG_EDIT_VALUE]) + ", limits " +
            std::to_string(FREG[REG_EDIT_MIN]) + " to " + std::to_string(FREG[REG_EDIT_MAX]) +
            ", step " + std::to_string(FREG[REG_EDIT_STEP]));
}

// A value outside the setpoint's limits is stored as the nearest limit.
void TSimController::StoreEditValue(TEditKind Kind) {
    const bool Temp = Kind == EDIT_TEMP;
    const int Min = Temp ? FSetup.TempMin : FSetup.WorkTimeMin;
    const int Max = Temp ? FSetup.TempMax : FSetup.WorkTimeMax;
    const int Edited = FREG[REG_EDIT_VALUE];
    // Edited comes from a 16-bit register, so it lies in 0 to 65535. With limits 400 to 1100, 1200
    // stores 1100 and 300 stores 400. std::clamp expects Min not above Max, which each setup's
    // limits must keep.
    const std::uint16_t Stored = Word(std::clamp(Edited, Min, Max));
    FREG[Temp ? REG_TEMP_SET : REG_WORK_TIME_SET] = Stored;
    // Writing the stored value back makes the edit value show what was actually kept.
    FREG[REG_EDIT_VALUE] = Stored;
    FReport("command " + std::to_string(Temp ? CMD_STORE_TEMP : CMD_STORE_TIME) + " (store " +
            (Temp ? "temperature" : "work time") + "): setpoint " + std::to_string(Stored) +
            (Stored == Edited ? "" : " (edit value " + std::to_string(Edited) + " limited)"));
}

// Switching the heater on starts a new session: the work timer counts from 0 again.
void TSimController::SetHeater(bool On) {
    FBIT[BIT_HEATER] = On;
    // Switching off keeps the count, so the work-timer register still shows the minutes run.
    if (On)
        FHeaterSeconds = 0;
    PublishMeasurements();
}

// One model second of the room's heat balance. The thermostat has the element on while the
// heater is on and the room is below the setpoint, so the room settles at the setpoint.
void TSimController::StepOneSecond() {
    const bool Heating = FBIT[BIT_HEATER];
    // With no hysteresis the element goes off as soon as FTemp reaches the setpoint and on again
    // once the room is below it.
    const bool ElementOn = Heating && FTemp < FREG[REG_TEMP_SET];
    const double Gain = ElementOn ? FSetup.HeaterRate : 0;
    // Rates are per minute and a step is one second, hence the division by 60 below. With
    // HeaterRate 20, HeatLossPerMille 10, ambient 200 and room 700, the loss is 10 / 1000 * 500 =
    // 5, so the room gains (20 - 5) / 60 = 0.25 tenths this second.
    const double Loss = FSetup.HeatLossPerMille / PER_MILLE * (FTemp - FSetup.TempAmbient);
    FTemp += (Gain - Loss) / SECONDS_PER_MINUTE;
    if (Heating) {
        // The timer counts while the heater is on, whether or not the element heats.
        ++FHeaterSeconds;
        // Whole minutes against the set work time: with 30 minutes the heater goes off at the
        // 1800th second; with 0 it goes off after its first second.
        if (FHeaterSeconds / SECONDS_PER_MINUTE >= FREG[REG_WORK_TIME_SET]) {
            FBIT[BIT_HEATER] = false;
            FReport("work time of " + std::to_string(FREG[REG_WORK_TIME_SET]) +
                    " min reached, heater off");
        }
    }
    PublishMeasurements();
}

void TSimController::PublishMeasurements() {
    // lround rounds halves away from zero, so 745.5 tenths publishes 746.
    FREG[REG_TEMP_ACT] = Word(std::lround(FTemp));
    // Minutes are truncated: 119 seconds reads as 1.
    FREG[REG_WORK_TIMER] = Word(FHeaterSeconds / SECONDS_PER_MINUTE);
}
