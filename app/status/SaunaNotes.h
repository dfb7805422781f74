#pragma once
// What the status line adds, under each sauna, about what the operator did there. A command or a
// store that the controller refused has failed. One whose answer was lost is unconfirmed: the
// controller may have acted on it or not, and the poll set's next read of that sauna's output or
// setpoint settles it; acted on, the note goes; not acted on, the note says it failed. Each
// sauna's notes are its own and are never shown under another sauna.

#include "PendingCommands.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TSaunaMX;

// What a note is about: the output commands, or the store of one of the two setpoints.
enum TNoteTopic : std::uint8_t { NOTE_COMMAND, NOTE_TEMP_STORE, NOTE_TIME_STORE };

// How the status line says a note: failed, or still unconfirmed.
QString NoteText(TNoteTopic Topic, bool Failed);

class TSaunaNotes {
public:
    // How a reading tells whether a request whose answer was lost was acted on.
    struct TSettle {
        TReadBack Reads;
        std::function<bool(std::int32_t Read)> ActedOn;
        // Hears the outcome once a reading has settled it.
        std::function<void(bool ActedOn)> Settled;
    };

    // The latest request of Topic on sauna Unit may or may not have been acted on; without a way
    // to settle it the note stays unconfirmed until it is cleared.
    void Unconfirmed(std::uint8_t Unit, TNoteTopic Topic, std::optional<TSettle> Settle);
    void Failed(std::uint8_t Unit, TNoteTopic Topic);
    // The note is void: the operator did what it was about anew, and that went through.
    void Clear(std::uint8_t Unit, TNoteTopic Topic);
    // The poll set has read Count coils or registers from First of sauna Unit into Image.
    void BlockRead(std::uint8_t Unit, bool Coils, std::int32_t First, std::int32_t Count,
                   const TSaunaMX& Image);
    // The notes of sauna Unit as the status line says them; empty when it has none.
    QString Text(std::uint8_t Unit) const;

private:
    struct TNote {
        std::uint8_t Unit;
        TNoteTopic Topic;
        bool Failed; // otherwise still unconfirmed
        std::optional<TSettle> Settle;
    };

    std::vector<TNote> FNotes;
};
