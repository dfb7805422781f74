// Closing the window while a store is queued or on its way: the close waits for the stores to end
// (the status line says the panel is finishing), and the window then closes; or it stays open
// and says that a store was not stored, and the next close closes at once. A link that is stopped
// or being stopped sends nothing more, so its stores are said not stored at once.
#include "UKovalta.h"

#include <QCloseEvent>
#include <QLabel>

namespace {

// A store is two transactions, and the poll set's five take their turns between them; on a
// gateway that answers just within the read deadline each takes about 1.3 s.
constexpr int CLOSE_WAIT_MS = 15000;

} // namespace

void TKovMainNavigation::closeEvent(QCloseEvent* Event) {
    if (!MayClose()) {
        Event->ignore();
    }
}

// Whether the window may close now; if not, the close has begun to wait.
bool TKovMainNavigation::MayClose() {
    if (FStoresUnderway == 0 || FClosing == CLOSING_TOLD) {
        return true;
    }
    if (FClosing == CLOSING_WAITS) {
        return false;
    }
    if (!Port->SocketServerStart() || Port->SocketServerStop()) {
        FClosing = CLOSING_TOLD;
        FClosingNote = NoteText(NOTE_TEMP_STORE, true);
    } else {
        FClosing = CLOSING_WAITS;
        FClosingLoss.clear();
        FClosingNote = QStringLiteral("kończenie zapisu nastawy...");
        FCloseWait.setSingleShot(true);
        FCloseWait.callOnTimeout(
            this, [this] { StoresEnded(); }, Qt::UniqueConnection);
        FCloseWait.start(CLOSE_WAIT_MS);
    }
    PortError(Port->Status(), Port->ErrorCode());
    return false;
}

// Every store has ended, or the close has waited long enough: a close that waits ends, closing
// the window when every store was stored.
void TKovMainNavigation::StoresEnded() {
    if (FClosing != CLOSING_WAITS) {
        return;
    }
    if (FStoresUnderway > 0 && FCloseWait.isActive()) {
        return;
    }
    FCloseWait.stop();
    if (FStoresUnderway == 0 && FClosingLoss.isEmpty()) {
        FClosing = CLOSING_NONE;
        FClosingNote.clear();
        window()->close();
        return;
    }
    FClosing = CLOSING_TOLD;
    FClosingNote = FClosingLoss.isEmpty() ? NoteText(NOTE_TEMP_STORE, true) : FClosingLoss;
    PortError(Port->Status(), Port->ErrorCode());
}

// What the close says of a store that ended unstored while it waited: a refusal outweighs a lost
// answer.
void TKovMainNavigation::StoreLostWhileClosing(bool Refused) {
    if (FClosing == CLOSING_WAITS && (Refused || FClosingLoss.isEmpty())) {
        FClosingLoss = NoteText(NOTE_TEMP_STORE, Refused);
    }
}
