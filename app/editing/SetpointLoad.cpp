#include "SetpointLoad.h"

#include "DravonRTU.h"
#include "SaunaREG.h"

#include <utility>

namespace {
std::int32_t OtherSetpoint(std::int32_t SetpointReg) {
    return SetpointReg == REG_TEMP_SET ? REG_WORK_TIME_SET : REG_TEMP_SET;
}

std::int32_t Reg(const TEditBlock& Block, std::int32_t Num) {
    return Block[static_cast<std::size_t>(Num - EDIT_BLOCK_FIRST)];
}
} // namespace

TSetpointLoad::TSetpointLoad(TDravonPort& Port, std::uint8_t Unit, std::int32_t LoadCommand,
                             std::int32_t SetpointReg, THooks Hooks)
    : TEditWork(Unit), FPort(Port), FLoadCommand(LoadCommand), FSetpointReg(SetpointReg),
      FOtherSetpointReg(OtherSetpoint(SetpointReg)), FHooks(std::move(Hooks)) {}

void TSetpointLoad::Start() {
    if (!Write(REG_COMMAND, FLoadCommand, [this] { CommandAnswered(); })) {
        Finish(false);
    }
}

// Acted on, the command has dropped whatever load was pending: only this one can fill the block
// from now on.
void TSetpointLoad::CommandAnswered() {
    FCommandAnswered = true;
    FBefore = Known();
    Known().Pending = FSetpointReg;
    if (GoesOn()) {
        ReadEditBlock();
    } else {
        Finish(false);
    }
}

// A load command that failed may or may not have reached the controller: the load has failed,
// and the block may yet be filled with this setpoint, or with another still pending. A read that
// failed is one of the load's reads.
void TSetpointLoad::RequestFailed() {
    if (!FCommandAnswered) {
        const std::int32_t pending = Known().Pending;
        Known().Pending =
            pending == SETPOINT_NONE || pending == FSetpointReg ? FSetpointReg : SETPOINT_EITHER;
        Finish(false);
        return;
    }
    ++FReads;
    if (GoesOn()) {
        ReadEditBlock();
    } else {
        Finish(false);
    }
}

void TSetpointLoad::ReadEditBlock() {
    if (!ReadBlock([this] { BlockAnswered(); })) {
        Finish(false);
    }
}

// Judged on the registers as the read has just put them into the image, before the opening
// does anything with them.
void TSetpointLoad::BlockAnswered() {
    ++FReads;
    TEditBlock read{};
    for (std::int32_t k = 0; k < EDIT_BLOCK_COUNT; ++k) {
        read[static_cast<std::size_t>(k)] = FPort.Sauna->ReadTableREG(EDIT_BLOCK_FIRST + k);
    }
    const bool filled = Filled(read);
    const bool loaded = filled && HoldsSetpoint(read);
    Remember(read, filled);
    if (!FFirstRead) {
        FFirstRead = read;
    }
    FHooks.BlockRead();
    if (loaded) {
        Finish(true);
    } else if (GoesOn()) {
        ReadAgain();
    } else {
        Finish(false);
    }
}

// A load no longer wanted, over a lost link or out of reads, ends at once.
bool TSetpointLoad::GoesOn() const {
    return FHooks.Wanted() && FPort.TCPClient->IsConnected() && FReads < READS_PER_LOAD;
}

// A fill of the other setpoint would bring that setpoint's value; a block whose value differs
// from it is none, whether it was pending or held before.
bool TSetpointLoad::Filled(const TEditBlock& Read) const {
    if (Reg(Read, REG_EDIT_STEP) <= 0) {
        return false;
    }
    const bool notOther = SetpointKnown(FOtherSetpointReg) &&
                          Reg(Read, REG_EDIT_VALUE) != FPort.Sauna->ReadTableREG(FOtherSetpointReg);
    const bool onlyThisPending =
        FBefore.Pending == SETPOINT_NONE || FBefore.Pending == FSetpointReg || notOther;
    const bool changedSinceCommand = FFirstRead && Read != *FFirstRead;
    const bool changedSinceKnown = FBefore.Contents && Read != *FBefore.Contents;
    const bool heldAlready = FBefore.Holds == FSetpointReg;
    const bool toldByValue = FBefore.Holds != FOtherSetpointReg && notOther;
    return changedSinceCommand || ((changedSinceKnown || heldAlready) && onlyThisPending) ||
           toldByValue;
}

bool TSetpointLoad::HoldsSetpoint(const TEditBlock& Read) const {
    return SetpointKnown(FSetpointReg) &&
           Reg(Read, REG_EDIT_VALUE) == FPort.Sauna->ReadTableREG(FSetpointReg);
}

bool TSetpointLoad::SetpointKnown(std::int32_t SetpointReg) const {
    return FPort.SlaveAddr() == Unit() && FPort.AnsweredAfterREG(SetpointReg, FBefore.StoredAt);
}

// A block this load filled is this setpoint's; one that differs from what the panel knew, and
// was not filled by it, may be anything.
void TSetpointLoad::Remember(const TEditBlock& Read, bool Filled) {
    TEditBlockKnown& known = Known();
    if (Filled) {
        known = {.Contents = Read, .Holds = FSetpointReg, .Pending = SETPOINT_NONE};
    } else if (known.Contents != Read) {
        known.Contents = Read;
        known.Holds = SETPOINT_NONE;
    }
}

void TSetpointLoad::Finish(bool Loaded) {
    FHooks.Ended(Loaded);
    End();
}
