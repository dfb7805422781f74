/*
 * Replays a scripted connection on its own clock. ArriveAfter and CloseAfter queue timed events,
 * and Advance delivers the ones that are due into a held buffer, which Read drains. Write records
 * each request and queues the Responder's reply. StartConnect and ConnectState run a timed connect
 * attempt, and a new connection or Disconnect drops any held or queued data.
 */
#include "FakeTCPClient.h"

#include <algorithm>
#include <utility>

// A lookup is answered as the clock moves past its time; Advance(0) comes from inside the port's
// own calls, where no answer may run.
void FakeTCPClient::Advance(std::int64_t Ms) {
    FNow += Ms;
    if (Ms > 0 && FLookUp && FLookUpDue >= 0 && FLookUpDue <= FNow) {
        // The callback is cleared before it runs, so it can start a new lookup.
        const TNameFound found = std::exchange(FLookUp, nullptr);
        found(FLookUpAnswer);
    }
    while (!FArrivals.empty() && FArrivals.front().At <= FNow) {
        const Arrival next = FArrivals.front();
        FArrivals.pop_front();
        // After a close, later bytes are dropped, but bytes already held stay readable.
        if (next.Close)
            FConnected = false;
        else if (FConnected)
            FHeld.append(next.Bytes);
    }
}

void FakeTCPClient::LookUp(const QString& Name, TNameFound Found) {
    LookedUp.push_back(Name);
    FLookUp = std::move(Found);
    // A new lookup replaces any callback still waiting. With LookUpTakesMs 0 it is due now, but it
    // is answered only on the next positive Advance.
    FLookUpDue = LookUpTakesMs < 0 ? -1 : FNow + LookUpTakesMs;
    const auto known = Names.find(Name);
    // An unknown name is answered with an empty list.
    FLookUpAnswer = known == Names.end() ? QList<QHostAddress>() : known->second;
}

void FakeTCPClient::Notify() {
    if (FOnActivity)
        FOnActivity();
}

void FakeTCPClient::ArriveAfter(std::int64_t Ms, const QByteArray& Bytes) {
    Schedule({FNow + Ms, false, Bytes});
}

void FakeTCPClient::CloseAfter(std::int64_t Ms) {
    Schedule({FNow + Ms, true, {}});
}

// After everything due at the same time or before, so that bytes keep their order.
void FakeTCPClient::Schedule(const Arrival& Next) {
    // Using upper_bound keeps arrivals at the same time in the order they were written: "a" then
    // "b", both at 0 ms, are read as "ab".
    const auto at =
        std::upper_bound(FArrivals.begin(), FArrivals.end(), Next,
                         [](const Arrival& A, const Arrival& B) { return A.At < B.At; });
    FArrivals.insert(at, Next);
    // This delivers zero-delay arrivals into the held bytes at once without answering a lookup.
    Advance(0);
}

TTCPConnect FakeTCPClient::StartConnect() {
    ++ConnectCalls;
    if (FConnected)
        return TCP_CONNECT_FAILED;
    FAttemptPending = true;
    FAttemptDue = FNow + ConnectTakesMs;
    // When ConnectTakesMs is 0, ConnectState resolves the attempt now and returns UP, or FAILED
    // when refused.
    return ConnectTakesMs == 0 ? ConnectState() : TCP_CONNECT_PENDING;
}

TTCPConnect FakeTCPClient::ConnectState() {
    if (!FAttemptPending)
        return FConnected ? TCP_CONNECT_UP : TCP_CONNECT_FAILED;
    if (ConnectTakesMs < 0 || FNow < FAttemptDue)
        return TCP_CONNECT_PENDING;
    FAttemptPending = false;
    if (!ConnectSucceeds)
        return TCP_CONNECT_FAILED;
    Connect();
    return TCP_CONNECT_UP;
}

// A new connection starts with nothing received.
void FakeTCPClient::Connect() {
    FConnected = true;
    FHeld.clear();
    FArrivals.clear();
}

TTCPLink FakeTCPClient::CheckLink() {
    if (FailLinkTest)
        return TCP_LINK_FAILED;
    return FConnected ? TCP_LINK_UP : TCP_LINK_DOWN;
}

bool FakeTCPClient::Write(const QByteArray& Block) {
    if (FailWrites || !FConnected)
        return false;
    Written.push_back(Block);
    if (Responder)
        ArriveAfter(ResponseDelayMs, Responder(Block));
    return true;
}

TTCPRead FakeTCPClient::Read(QByteArray& Into) {
    // Held bytes are delivered even after the peer has closed; only the read after that fails.
    if (!FHeld.isEmpty()) {
        Into.append(FHeld);
        FHeld.clear();
        return TCP_READ_DATA;
    }
    return FConnected ? TCP_READ_NONE : TCP_READ_FAILED;
}

void FakeTCPClient::Disconnect() {
    ++DisconnectCalls;
    if (FAttemptPending)
        ++AbandonedAttempts;
    FAttemptPending = false;
    FConnected = false;
    FHeld.clear();
    FArrivals.clear();
}
