#pragma once
// A load of one setpoint into the edit block of one sauna: the load command, then reads of the
// block until it holds the setpoint. Run as one unit of work on that sauna's edit block, so no
// store's value write or command comes between the command and the reads.
//
// A read counts as the load's own only when the panel can tell that this load filled it: the
// block changed after the command was acted on, or changed from what the panel last knew it to
// hold with no other setpoint's load pending, or it already held this setpoint's load, or its
// value tells it from the other setpoint. It holds the setpoint when it also has a step and its
// value equals this setpoint. Setpoints count as the sauna answered them since it was chosen and
// since the panel last stored one there: how recent follows from the transactions, not a clock. A
// block still being loaded (zeros, or what it held before) never passes; where the panel cannot
// tell, the reads run out and the load fails.

#include "EditBlockQueue.h"

#include <cstdint>
#include <functional>
#include <optional>

class TDravonPort;

class TSetpointLoad final : public TEditWork {
public:
    // A controller that never loads the setpoint would otherwise be read for ever.
    static constexpr std::int32_t READS_PER_LOAD = 10;

    // What the opening the load was made for learns of it.
    struct THooks {
        // Whether the opening still waits for the load; one that does not ends it at its next
        // answer, or before its turn comes.
        std::function<bool()> Wanted;
        // A read of the block has just come into the image.
        std::function<void()> BlockRead;
        // The load has ended: Loaded when the block holds the setpoint, else failed or given up.
        std::function<void(bool Loaded)> Ended;
    };

    TSetpointLoad(TDravonPort& Port, std::uint8_t Unit, std::int32_t LoadCommand,
                  std::int32_t SetpointReg, THooks Hooks);

    bool Wanted() const override { return FHooks.Wanted(); }
    void Start() override;
    void RequestFailed() override;

private:
    void CommandAnswered();
    void BlockAnswered();
    void ReadEditBlock();
    // Whether the load reads the block (again): the one place that decides it has failed.
    bool GoesOn() const;
    bool Filled(const TEditBlock& Read) const;
    bool HoldsSetpoint(const TEditBlock& Read) const;
    // Whether the sauna's answer of setpoint Reg counts.
    bool SetpointKnown(std::int32_t Reg) const;
    void Remember(const TEditBlock& Read, bool Filled);
    void Finish(bool Loaded);

    TDravonPort& FPort;
    const std::int32_t FLoadCommand;
    const std::int32_t FSetpointReg;
    const std::int32_t FOtherSetpointReg;
    const THooks FHooks;
    bool FCommandAnswered = false;
    // What the panel knew of the block when the command was answered, and the first read since.
    TEditBlockKnown FBefore;
    std::optional<TEditBlock> FFirstRead;
    // Reads answered or failed so far.
    std::int32_t FReads = 0;
};
