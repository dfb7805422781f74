/*
 * Keeps a list of commands in flight and sets each button's pending look from it. Sent adds a
 * command with its write slot, and Written zeroes that slot. BlockRead drops answered commands
 * whose coil or register the read covered, and Failed drops one command by its slot. After each
 * change, ShowLook marks a button pending only while a command of its own for the selected sauna
 * remains.
 */
#include "PendingCommands.h"

#include "TStyledButton.h"

#include <algorithm>

void TPendingCommands::Sent(TStyledButton* Button, std::int32_t Slot, const TSentCommand& Command) {
    FCommands.push_back({Button, Slot, Command});
    ShowLook(Button);
}

void TPendingCommands::Written(std::int32_t Slot) {
    for (TCommand& command : FCommands) {
        if (command.Slot == Slot) {
            // Slot 0 marks the write answered, which BlockRead requires and Failed refuses to
            // match.
            command.Slot = 0;
        }
    }
}

// Only a read that began after the write was answered can show what the command did; a
// transaction at a time, so any read answered from now on did. A read of another sauna shows
// nothing of it.
void TPendingCommands::BlockRead(std::uint8_t Unit, bool Coils, std::int32_t First,
                                 std::int32_t Count) {
    std::vector<TStyledButton*> ended;
    std::erase_if(FCommands, [&](const TCommand& command) {
        const TReadBack& shows = command.Sent.Shows;
        // The range is half-open: First 10 and Count 4 cover 10 to 13.
        const bool shown = command.Slot == 0 && command.Sent.Unit == Unit && shows.Coil == Coils &&
                           shows.Num >= First && shows.Num < First + Count;
        if (shown) {
            ended.push_back(command.Button);
        }
        return shown;
    });
    // Buttons are refreshed after erasing, so that ShowLook sees the list without the ended
    // commands.
    for (TStyledButton* button : ended) {
        ShowLook(button);
    }
}

std::optional<TSentCommand> TPendingCommands::Failed(std::int32_t Slot) {
    const auto failed = std::find_if(FCommands.begin(), FCommands.end(),
                                     [Slot](const TCommand& c) { return c.Slot == Slot; });
    if (Slot == 0 || failed == FCommands.end()) {
        return std::nullopt;
    }
    TStyledButton* button = failed->Button;
    const TSentCommand sent = failed->Sent;
    FCommands.erase(failed);
    ShowLook(button);
    return sent;
}

void TPendingCommands::Select(std::uint8_t Unit) {
    FSelected = Unit;
    for (const TCommand& command : FCommands) {
        ShowLook(command.Button);
    }
}

void TPendingCommands::ShowLook(TStyledButton* Button) const {
    Button->SetPending(
        std::any_of(FCommands.begin(), FCommands.end(), [this, Button](const TCommand& c) {
            return c.Button == Button && c.Sent.Unit == FSelected;
        }));
}
