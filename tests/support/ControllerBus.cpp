/*
 * Simulates four controllers behind one gateway. Answer serves each request in turn: it counts the
 * request, fills any edit block now due, and then handles a write of the command or edit-value
 * register or answers a read from that unit's registers. Command changes a unit's registers at
 * once, except for loads, which are left pending in TUnit until both the request count and the
 * served client's clock reach their due values. Serve connects this to a FakeTCPClient, whose
 * clock times those loads.
 */
#include "ControllerBus.h"

#include "FakeTCPClient.h"
#include "ModbusReplies.h"
#include "SaunaREG.h"
#include "WindowRig.h"

#include <algorithm>

namespace {
constexpr std::uint8_t WRITE_REGISTER = 6;
constexpr std::uint8_t ILLEGAL_ADDRESS = 2;
constexpr std::uint8_t SERVER_BUSY = 6;
constexpr std::uint8_t GATEWAY_TARGET_FAILED = 11;
} // namespace

ControllerBus::ControllerBus() {
    for (TUnit& unit : FUnits) {
        FillHeatingSauna(unit.Registers);
        unit.Registers.WriteTableREG(REG_TEMP_SET, 800);
    }
}

void ControllerBus::Limits(int Num, bool Temp, std::int32_t Min, std::int32_t Max,
                           std::int32_t Step) {
    // Num must be 1 to UNITS; nothing checks the index.
    TUnit& unit = FUnits[static_cast<std::size_t>(Num - 1)];
    (Temp ? unit.Temp : unit.Time) = {Min, Max, Step};
}

ControllerBus::TLimits ControllerBus::LimitsOf(int Num, bool Temp) const {
    const TUnit& unit = FUnits[static_cast<std::size_t>(Num - 1)];
    return Temp ? unit.Temp : unit.Time;
}

void ControllerBus::Serve(FakeTCPClient& Fake) {
    FClock = &Fake;
    // The answer is computed while the request is written, so register changes never wait for the
    // answer's delay. The empty return leaves Fake's own ResponseDelayMs path nothing to deliver,
    // and Fake must outlive every later call that uses this bus.
    Fake.Responder = [this, &Fake](const QByteArray& Request) {
        const QByteArray answer = Answer(Request);
        const std::int64_t delay = AnswerDelayMs ? AnswerDelayMs(Request) : 0;
        if (delay >= 0) {
            Fake.ArriveAfter(delay, answer);
        }
        return QByteArray();
    };
}

std::int64_t ControllerBus::NowMs() const {
    // Without Serve the clock stays at 0, so a load with a positive EditDelayMs stays pending.
    return FClock != nullptr ? FClock->NowMs() : 0;
}

QByteArray ControllerBus::Answer(const QByteArray& Request) {
    ++FServed;
    // Filling before the request is handled lets a load due at this request be read by it. With
    // EditDelay 2, a command served as request 5 is due at 7, so request 7 reads the filled block.
    FillDueBlocks();
    const int num = FrameUnit(Request);
    if (num < 1 || num > UNITS) {
        // Units are numbered from 1, so 0 or 5 gets the gateway exception.
        return ReplyException(Request, GATEWAY_TARGET_FAILED);
    }
    TUnit& unit = FUnits[static_cast<std::size_t>(num - 1)];
    if (FrameFunction(Request) == WRITE_REGISTER) {
        const std::int32_t reg = FrameFirst(Request);
        const std::int32_t value = FrameWord(Request, 10);
        if (reg == REG_COMMAND) {
            Command(unit, value);
        } else if (reg == REG_EDIT_VALUE) {
            unit.Registers.WriteTableREG(REG_EDIT_VALUE, value);
        } else {
            return ReplyException(Request, ILLEGAL_ADDRESS);
        }
        return Request; // the echo
    }
    // Only reads that start at the edit block can be refused; writes are answered above.
    if (FrameFirst(Request) == EDIT_BLOCK_FIRST && RefuseBlockRead && RefuseBlockRead()) {
        return ReplyException(Request, SERVER_BUSY);
    }
    return ReplyFromController(unit.Registers, Request);
}

void ControllerBus::Command(TUnit& Unit, std::int32_t Code) {
    TSaunaMX& regs = Unit.Registers;
    if (const int coil = SwitchedCoil(Code); coil >= 0) {
        regs.WriteTableBIT(coil, !regs.ReadTableBIT(coil));
    }
    if (Code == CMD_EDIT_TEMP || Code == CMD_EDIT_TIME) {
        if (!KeepOldBlock) {
            for (int k = 0; k < EDIT_BLOCK_COUNT; ++k) {
                regs.WriteTableREG(EDIT_BLOCK_FIRST + k, 0);
            }
        }
        // This replaces any load still pending for this unit.
        Unit.Pending =
            TPendingLoad{Code == CMD_EDIT_TEMP, FServed + EditDelay, NowMs() + EditDelayMs};
        // With both delays 0 the load is due now, so the block is filled before this write is
        // echoed.
        FillDueBlocks();
    }
    if (Code == CMD_STORE_TEMP || Code == CMD_STORE_TIME) {
        const bool temp = Code == CMD_STORE_TEMP;
        const TLimits& limits = temp ? Unit.Temp : Unit.Time;
        // Only Min and Max apply, not Step: with temperature limits 400 to 1100, an edit value of
        // 1200 stores 1100.
        const std::int32_t stored =
            std::clamp(regs.ReadTableREG(REG_EDIT_VALUE), limits.Min, limits.Max);
        regs.WriteTableREG(temp ? REG_TEMP_SET : REG_WORK_TIME_SET, stored);
    }
}

void ControllerBus::FillDueBlocks() {
    for (TUnit& unit : FUnits) {
        // A load waits until both the request count and the clock reach their due values.
        if (!unit.Pending || unit.Pending->DueServed > FServed || unit.Pending->DueMs > NowMs()) {
            continue;
        }
        const bool temp = unit.Pending->Temp;
        const TLimits& limits = temp ? unit.Temp : unit.Time;
        TSaunaMX& regs = unit.Registers;
        regs.WriteTableREG(REG_EDIT_VALUE,
                           regs.ReadTableREG(temp ? REG_TEMP_SET : REG_WORK_TIME_SET));
        regs.WriteTableREG(REG_EDIT_MIN, limits.Min);
        regs.WriteTableREG(REG_EDIT_MAX, limits.Max);
        regs.WriteTableREG(REG_EDIT_STEP, limits.Step);
        unit.Pending.reset();
    }
}
