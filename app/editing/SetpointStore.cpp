#include "SetpointStore.h"

#include "DravonRTU.h"
#include "SaunaREG.h"

#include <utility>

TSetpointStore::TSetpointStore(const TDravonPort& Port, std::uint8_t Unit, std::int32_t Value,
                               std::int32_t StoreCommand, std::function<void(bool Stored)> Ended)
    : TEditWork(Unit), FPort(Port), FValue(Value), FStoreCommand(StoreCommand),
      FEnded(std::move(Ended)) {}

void TSetpointStore::Start() {
    if (!Write(REG_EDIT_VALUE, FValue, [this] { ValueWritten(); })) {
        Finish(false);
    }
}

// Whichever write failed, the controller may hold anything of this store, or nothing; a value
// write that failed leaves the edit block's value unknown.
void TSetpointStore::RequestFailed() {
    if (!FValueWritten) {
        Known().Contents.reset();
    }
    Finish(false);
}

void TSetpointStore::ValueWritten() {
    FValueWritten = true;
    if (TEditBlockKnown& known = Known(); known.Contents) {
        (*known.Contents)[REG_EDIT_VALUE - EDIT_BLOCK_FIRST] = FValue;
    }
    if (!Write(REG_COMMAND, FStoreCommand, [this] { Finish(true); })) {
        Finish(false);
    }
}

// The page hears of the outcome before the next unit of the sauna starts. Whatever the outcome,
// the setpoint may have changed from here on.
void TSetpointStore::Finish(bool Stored) {
    Known().StoredAt = FPort.AnswerCount();
    FEnded(Stored);
    End();
}
