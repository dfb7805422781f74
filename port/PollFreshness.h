#pragma once
#include "SocketRTU.h"

#include <array>
#include <cstdint>

// How a reading of the selected sauna stands.
enum TReadingAge : std::uint8_t {
    READING_UNKNOWN, // no answer of the slot's unit since the start, the link's start or a sauna
                     // change
    READING_OLD,     // answered once, but its own latest read failed, or the link went down since
    READING_LIVE,    // answered at its latest turn over the link that stands now
};

// Whether each request slot's latest turn brought an answer, and which unit gave it. Pace is not
// health: a slot is polled at its turn of the round robin, which comes as often as the gateway
// answers, so however slow or uneven its answers, a reading goes old only by what happened to
// its own reads and to the link, never by a clock. Answers that stop coming are seen at the
// reading's next turn, whose read fails at the latest at its deadline.
class TPollFreshness {
public:
    // Slot SocketNum (1 to 30) has had an answer of unit Unit accepted.
    void Answered(std::int32_t SocketNum, std::int32_t Unit);
    // Slot SocketNum's turn ended without an accepted answer: what it read before is old.
    void Missed(std::int32_t SocketNum);
    // Unknown unless unit Unit answered the slot since it was last forgotten; old when a turn of
    // the slot failed or the link went down since.
    TReadingAge Age(std::int32_t SocketNum, std::int32_t Unit) const;
    // What was read came over a link that is gone: every answer is old until the slot is
    // answered again.
    void AgeAll() { FOld.fill(true); }
    // Every slot is unknown until it is answered again.
    void ForgetAll() { FAnsweredBy.fill(0); }
    // Answers accepted so far, over all slots: a moment in the transactions' own pace.
    std::int64_t AnswerCount() const { return FAnswerCount; }
    // Whether unit Unit answered slot SocketNum after the answer numbered Count, and has not been
    // forgotten since.
    bool AnsweredAfter(std::int32_t SocketNum, std::int32_t Unit, std::int64_t Count) const;

private:
    // The unit that gave the latest answer; 0 before the first answer and after ForgetAll.
    std::array<std::int32_t, TDravonSockets::SOCKET_COUNT> FAnsweredBy{};
    // A turn failed or the link went down after that answer.
    std::array<bool, TDravonSockets::SOCKET_COUNT> FOld{};
    // The number of that answer among all answers accepted.
    std::array<std::int64_t, TDravonSockets::SOCKET_COUNT> FAnswerNumber{};
    std::int64_t FAnswerCount = 0;
};
