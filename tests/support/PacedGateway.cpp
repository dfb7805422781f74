/*
 * Runs the scripted gateway on non-blocking sockets in the caller's thread. The constructor binds
 * a listener to a loopback port. Serve accepts one connection and then reads everything waiting,
 * and TakeRequests cuts it into requests and queues each answer at its due time. Serve then sends
 * the answers now due, counting only whole sends in Answered.
 */
#include "PacedGateway.h"

#include "LoopbackPeers.h"
#include "ModbusReplies.h"
#include "QtTCPClient.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {
// A request is taken as exactly twelve bytes; a shorter tail waits in FReceived for the rest.
constexpr qsizetype REQUEST_LENGTH = 12;
} // namespace

TPacedGateway::TPacedGateway(std::function<std::int64_t()> Delay)
    : FDelay(std::move(Delay)), FListen(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)),
      FPort(BindToLoopback(FListen)) {
    listen(FListen, 1);
}

TPacedGateway::~TPacedGateway() {
    if (FClient >= 0)
        close(FClient);
    close(FListen);
}

void TPacedGateway::Serve(std::int64_t NowMs) {
    if (FClient < 0)
        FClient = accept4(FListen, nullptr, nullptr, SOCK_NONBLOCK);
    if (FClient < 0)
        return;
    TakeRequests(NowMs);
    // The queue keeps arrival order, so an answer due early waits behind an earlier request with a
    // longer delay.
    while (!FDue.empty() && FDue.front().At <= NowMs) {
        const QByteArray& answer = FDue.front().Answer;
        if (send(FClient, answer.constData(), static_cast<std::size_t>(answer.size()),
                 MSG_NOSIGNAL) == answer.size())
            ++Answered;
        FDue.pop_front();
    }
}

void TPacedGateway::TakeRequests(std::int64_t NowMs) {
    char bytes[256];
    for (ssize_t got = 0; (got = recv(FClient, bytes, sizeof bytes, 0)) > 0;)
        FReceived.append(bytes, static_cast<qsizetype>(got));
    for (; FReceived.size() >= REQUEST_LENGTH; FReceived.remove(0, REQUEST_LENGTH)) {
        const QByteArray request = FReceived.left(REQUEST_LENGTH);
        if (!Silent)
            FDue.push_back({NowMs + FDelay(), ReplyFromController(Controller, request)});
    }
}

TClockedClient::TClockedClient(const std::int64_t& NowMs)
    : FClient(std::make_unique<TQtTCPClient>()), FNow(NowMs) {}
