#pragma once
// A simulator unit in its room at ambient with its heater off and the set temperature
// Setpoint, the work time as long as it allows: the start of a heating run from room
// temperature.
#include "SimPresets.h"

inline TControllerSetup ColdRoom(int Unit, int Setpoint) {
    TControllerSetup setup = CONTROLLER_SETUPS[static_cast<std::size_t>(Unit - FIRST_UNIT)];
    setup.TempStart = setup.TempAmbient;
    setup.TempSet = Setpoint;
    setup.HeaterOn = false;
    setup.WorkTimeSet = setup.WorkTimeMax;
    setup.WorkTimerStart = 0;
    return setup;
}
