/*
 * Records, per request slot, which unit last answered, whether a turn or the link failed since,
 * and that answer's place in one running count. Slot numbers outside 1 to SOCKET_COUNT are
 * ignored, read as live, and never count as answered after.
 */
#include "PollFreshness.h"

namespace {
bool IsSlotNum(std::int32_t Num) {
    return Num >= 1 && Num <= TDravonSockets::SOCKET_COUNT;
}

std::size_t Index(std::int32_t SocketNum) {
    return static_cast<std::size_t>(SocketNum - 1);
}
} // namespace

void TPollFreshness::Answered(std::int32_t SocketNum, std::int32_t Unit) {
    if (!IsSlotNum(SocketNum))
        return;
    FAnsweredBy[Index(SocketNum)] = Unit;
    FOld[Index(SocketNum)] = false;
    // Pre-increment: the first answer is numbered 1, so a Count of 0 matches any answer.
    FAnswerNumber[Index(SocketNum)] = ++FAnswerCount;
}

bool TPollFreshness::AnsweredAfter(std::int32_t SocketNum, std::int32_t Unit,
                                   std::int64_t Count) const {
    if (!IsSlotNum(SocketNum))
        return false;
    return FAnsweredBy[Index(SocketNum)] == Unit && FAnswerNumber[Index(SocketNum)] > Count;
}

void TPollFreshness::Missed(std::int32_t SocketNum) {
    if (IsSlotNum(SocketNum))
        FOld[Index(SocketNum)] = true;
}

TReadingAge TPollFreshness::Age(std::int32_t SocketNum, std::int32_t Unit) const {
    if (!IsSlotNum(SocketNum))
        return READING_LIVE;
    const std::size_t index = Index(SocketNum);
    // Unit 0 marks a slot never answered or forgotten by ForgetAll.
    if (FAnsweredBy[index] == 0 || FAnsweredBy[index] != Unit)
        return READING_UNKNOWN;
    return FOld[index] ? READING_OLD : READING_LIVE;
}
