#pragma once
// The commands on their way to the controllers, and the pending look of their buttons: from the
// click until the command's write is answered and the poll set has read back the output's coil
// (or the heating mode's register) from the sauna it went to. A command whose write fails ends
// its look at once. Each command belongs to its sauna: its button shows it pending only while
// that sauna is the one selected.

#include <cstdint>
#include <optional>
#include <vector>

class TStyledButton;

// What the poll set reads back after a command: a coil or a holding register.
struct TReadBack {
    bool Coil;
    std::int32_t Num;
};

// A command as it was sent: to which sauna, what shows it, and what that showed before it, when
// that was known.
struct TSentCommand {
    std::uint8_t Unit;
    TReadBack Shows;
    std::optional<std::int32_t> Before;
};

class TPendingCommands {
public:
    // The write of Button's command waits in slot Slot.
    void Sent(TStyledButton* Button, std::int32_t Slot, const TSentCommand& Command);
    // The write in slot Slot has been answered.
    void Written(std::int32_t Slot);
    // The poll set has read Count coils or registers from First of sauna Unit.
    void BlockRead(std::uint8_t Unit, bool Coils, std::int32_t First, std::int32_t Count);
    // The command whose write failed in slot Slot, if it was one; its look ends.
    std::optional<TSentCommand> Failed(std::int32_t Slot);
    // The buttons show the commands of sauna Unit, and only those.
    void Select(std::uint8_t Unit);

private:
    struct TCommand {
        TStyledButton* Button;
        std::int32_t Slot; // 0 once the write is answered
        TSentCommand Sent;
    };

    void ShowLook(TStyledButton* Button) const;

    std::vector<TCommand> FCommands;
    std::uint8_t FSelected = 1;
};
