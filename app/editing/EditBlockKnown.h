#pragma once
// What the panel knows of one sauna's edit block from its own reads and writes. Nothing in the
// block says which setpoint it was loaded for: a block left from the other setpoint reads alike
// whenever the two setpoints hold the same number. So the panel keeps what it last read or wrote
// there, which setpoint's load put it there, and which load command may still fill it; a load
// judges its reads against this (the panel is the only one that loads and stores through the
// edit block, and a controller acts on a load command by dropping any load still pending).

#include "SaunaREG.h"

#include <array>
#include <cstdint>
#include <optional>

// Registers 102 to 108 as one read brings them.
using TEditBlock = std::array<std::int32_t, EDIT_BLOCK_COUNT>;

// A setpoint is named by its register (REG_TEMP_SET, REG_WORK_TIME_SET).
constexpr std::int32_t SETPOINT_NONE = 0;
// Load commands of both setpoints may have reached the controller, and either may fill next.
constexpr std::int32_t SETPOINT_EITHER = -1;

struct TEditBlockKnown {
    // As last read or written; none when a write may or may not have reached it.
    std::optional<TEditBlock> Contents;
    // The setpoint whose load filled it, when the panel saw that load fill it.
    std::int32_t Holds = SETPOINT_NONE;
    // The setpoint whose load command was acted on (or may have been) without the panel having
    // seen the block filled since.
    std::int32_t Pending = SETPOINT_NONE;
    // The port's answer count when the panel last stored a setpoint there: the setpoints as the
    // sauna answered them before then may be the ones it held before the store.
    std::int64_t StoredAt = 0;
};
