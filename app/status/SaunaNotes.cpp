/*
 * Holds status notes per sauna and topic. Unconfirmed and Failed replace any earlier note of the
 * same sauna and topic, and Clear drops it. BlockRead settles unconfirmed notes that carry a check
 * once a read covers their coil or register. Text joins a sauna's notes into one status line in a
 * fixed topic order.
 */
#include "SaunaNotes.h"

#include "SaunaMX.h"

#include <QStringList>

#include <algorithm>

QString NoteText(TNoteTopic Topic, bool Failed) {
    if (Topic == NOTE_COMMAND) {
        return Failed ? QStringLiteral("polecenie nie dotarło do sterownika")
                      : QStringLiteral("polecenie niepotwierdzone");
    }
    return Failed ? QStringLiteral("nastawa nie została zapisana")
                  : QStringLiteral("nastawa niepotwierdzona");
}

void TSaunaNotes::Unconfirmed(std::uint8_t Unit, TNoteTopic Topic, std::optional<TSettle> Settle) {
    Clear(Unit, Topic);
    FNotes.push_back({Unit, Topic, false, std::move(Settle)});
}

void TSaunaNotes::Failed(std::uint8_t Unit, TNoteTopic Topic) {
    Clear(Unit, Topic);
    FNotes.push_back({Unit, Topic, true, std::nullopt});
}

void TSaunaNotes::Clear(std::uint8_t Unit, TNoteTopic Topic) {
    std::erase_if(FNotes,
                  [&](const TNote& note) { return note.Unit == Unit && note.Topic == Topic; });
}

// The outcomes are told after the notes are settled, so that what hears one may clear or add
// notes of its own.
void TSaunaNotes::BlockRead(std::uint8_t Unit, bool Coils, std::int32_t First, std::int32_t Count,
                            const TSaunaMX& Image) {
    // Callbacks are collected rather than called inside erase_if, because a callback may change
    // FNotes while it is being erased from.
    std::vector<std::pair<std::function<void(bool)>, bool>> told;
    std::erase_if(FNotes, [&](TNote& note) {
        if (note.Unit != Unit || !note.Settle) {
            return false;
        }
        const TReadBack& reads = note.Settle->Reads;
        if (reads.Coil != Coils || reads.Num < First || reads.Num >= First + Count) {
            return false;
        }
        const std::int32_t read =
            Coils ? std::int32_t{Image.ReadTableBIT(reads.Num)} : Image.ReadTableREG(reads.Num);
        const bool acted = note.Settle->ActedOn(read);
        told.emplace_back(note.Settle->Settled, acted);
        // Either way the note is settled: it loses its check so a later read leaves it alone, and
        // if it stays it now says the request failed.
        note.Settle.reset();
        note.Failed = true;
        // A request that was acted on removes its note.
        return acted;
    });
    for (const auto& [settled, acted] : told) {
        if (settled) {
            settled(acted);
        }
    }
}

QString TSaunaNotes::Text(std::uint8_t Unit) const {
    QStringList texts;
    // Commands come first, then the temperature and time stores, whatever order the notes were
    // added in.
    for (const TNoteTopic topic : {NOTE_COMMAND, NOTE_TEMP_STORE, NOTE_TIME_STORE}) {
        for (const TNote& note : FNotes) {
            const QString text = NoteText(topic, note.Failed);
            if (note.Unit == Unit && note.Topic == topic && !texts.contains(text)) {
                texts.append(text);
            }
        }
    }
    return texts.join(QStringLiteral("; "));
}
