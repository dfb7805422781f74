#pragma once
// A gateway on 127.0.0.1 whose pace is scripted: it answers each request from a controller image
// after the delay the test's pace gives it, on a clock the test moves. It runs in the test's own
// thread and never blocks or sleeps: Serve takes in the connection and the requests that came,
// and sends the answers that have come due. The port under test reads the same clock through
// TClockedClient, so a minute of the gateway's time passes without waiting a minute.
#include "SaunaMX.h"
#include "TCPClient.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>

class TPacedGateway {
public:
    // Delay gives each request's answer delay in milliseconds.
    explicit TPacedGateway(std::function<std::int64_t()> Delay);
    ~TPacedGateway();
    TPacedGateway(const TPacedGateway&) = delete;
    TPacedGateway& operator=(const TPacedGateway&) = delete;

    std::uint16_t Port() const { return FPort; }
    // Takes in what came by NowMs and sends every answer due by then. While Silent, requests are
    // taken in and never answered.
    void Serve(std::int64_t NowMs);
    // When the next answer falls due; the largest time when none waits.
    std::int64_t NextDue() const {
        return FDue.empty() ? std::numeric_limits<std::int64_t>::max() : FDue.front().At;
    }

    TSaunaMX Controller;
    bool Silent = false;
    std::int32_t Answered = 0;

private:
    struct TDue {
        std::int64_t At;
        QByteArray Answer;
    };
    void TakeRequests(std::int64_t NowMs);

    std::function<std::int64_t()> FDelay;
    int FListen = -1;
    int FClient = -1;
    std::uint16_t FPort = 0;
    QByteArray FReceived;
    std::deque<TDue> FDue;
};

// The production client on the test's clock: everything goes to the real QTcpSocket client but
// the time its deadlines are measured on.
class TClockedClient final : public TTCPClient {
public:
    explicit TClockedClient(const std::int64_t& NowMs);

    void SetHost(const QString& Host) override { FClient->SetHost(Host); }
    void SetPort(std::uint16_t Port) override { FClient->SetPort(Port); }
    TTCPConnect StartConnect() override { return FClient->StartConnect(); }
    TTCPConnect ConnectState() override { return FClient->ConnectState(); }
    TTCPLink CheckLink() override { return FClient->CheckLink(); }
    bool Write(const QByteArray& Block) override { return FClient->Write(Block); }
    TTCPRead Read(QByteArray& Into) override { return FClient->Read(Into); }
    void Disconnect() override { FClient->Disconnect(); }
    void SetOnActivity(std::function<void()> OnActivity) override {
        FClient->SetOnActivity(std::move(OnActivity));
    }
    std::int64_t NowMs() const override { return FNow; }

private:
    std::unique_ptr<TTCPClient> FClient;
    const std::int64_t& FNow;
};
