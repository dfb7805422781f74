// The gateway simulator, judged from outside: each test starts the built program on a free
// loopback port and talks to it with libmodbus's client or with hand-made frames on a plain
// socket. The model tests at the end run one controller in-process with a chosen clock.
#include "G700SimProcess.h"
#include "SaunaREG.h"
#include "SimController.h"
#include "SimFaults.h"
#include "SimPresets.h"

#include <arpa/inet.h>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

namespace {
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Path of the built simulator. Every fixture test starts its own process from it, and so do the
// tests that make a local TG700SimProcess.
const std::string SIM = G700_SIM_PATH;
// Upper bound for each WaitForLine on the simulator's output. A log line may come a little after
// the answer it describes, so tests wait for it rather than check once.
constexpr milliseconds LINE_TIMEOUT{2000};

// Maps a unit number to its preset by offsetting from FIRST_UNIT, so unit FIRST_UNIT reads entry
// 0. There is no range check here, and callers pass only units that the simulator fits.
const TControllerSetup& Preset(int Unit) {
    return CONTROLLER_SETUPS[static_cast<std::size_t>(Unit - FIRST_UNIT)];
}

// Elapsed whole milliseconds since Start, truncated by duration_cast. For example 399.9 ms counts
// as 399, so a check such as Since(Sent) < DELAY can still be true a fraction of a millisecond
// past the delay.
milliseconds Since(steady_clock::time_point Start) {
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - Start);
}

// libmodbus's client connected to the simulator: the independent peer of these tests.
class TModbusClient {
public:
    // Converts the timeout into libmodbus's seconds-plus-microseconds pair. For example 1500 ms
    // becomes 1500000 µs, split into 1 s and 500000 µs. If the connect fails the constructor
    // throws; the context is still freed by FCtx's deleter, but the destructor's modbus_close does
    // not run.
    explicit TModbusClient(int Port, milliseconds ResponseTimeout = 1000ms)
        : FCtx(modbus_new_tcp("127.0.0.1", Port), &modbus_free) {
        const auto Us =
            std::chrono::duration_cast<std::chrono::microseconds>(ResponseTimeout).count();
        modbus_set_response_timeout(FCtx.get(), static_cast<std::uint32_t>(Us / 1000000),
                                    static_cast<std::uint32_t>(Us % 1000000));
        if (modbus_connect(FCtx.get()) != 0)
            throw std::runtime_error("cannot connect to the simulator");
    }
    // The body closes the socket first; FCtx, destroyed after the body, then frees the context.
    ~TModbusClient() { modbus_close(FCtx.get()); }

    // Every request goes through this one context. Setting the slave here makes the unit apply to
    // the request that follows, and the setting stays on the context until the next call.
    modbus_t* On(int Unit) {
        modbus_set_slave(FCtx.get(), Unit);
        return FCtx.get();
    }

    // Reads Count holding registers starting at First. Any result other than Count, including -1,
    // throws with libmodbus's text for errno, so callers get either the full vector or an
    // exception.
    std::vector<std::uint16_t> Registers(int Unit, int First, int Count) {
        std::vector<std::uint16_t> Regs(static_cast<std::size_t>(Count));
        if (modbus_read_registers(On(Unit), First, Count, Regs.data()) != Count)
            throw std::runtime_error("register read failed: " +
                                     std::string(modbus_strerror(errno)));
        return Regs;
    }
    std::uint16_t Register(int Unit, int Num) { return Registers(Unit, Num, 1)[0]; }

    // libmodbus writes one byte per coil, each 0 or 1; the range constructor turns those bytes
    // into bools.
    std::vector<bool> Coils(int Unit, int First, int Count) {
        std::vector<std::uint8_t> Bits(static_cast<std::size_t>(Count));
        if (modbus_read_bits(On(Unit), First, Count, Bits.data()) != Count)
            throw std::runtime_error("coil read failed: " + std::string(modbus_strerror(errno)));
        return {Bits.begin(), Bits.end()};
    }
    bool Coil(int Unit, int Num) { return Coils(Unit, Num, 1)[0]; }

    // Function 6, write single register. Val is narrowed to 16 bits, so 65535 goes out as it is
    // and -1 would go out as 65535.
    void Write(int Unit, int Num, int Val) {
        if (modbus_write_register(On(Unit), Num, static_cast<std::uint16_t>(Val)) != 1)
            throw std::runtime_error("write failed: " + std::string(modbus_strerror(errno)));
    }

    // errno of a request that is meant to fail, 0 when it succeeded.
    int Failure(int Unit, const std::function<int(modbus_t*)>& Request) {
        // Cleared first so that the value returned reflects only this request and not an earlier
        // call. libmodbus reports exceptions as EMBX* codes and a missing answer as ETIMEDOUT.
        errno = 0;
        return Request(On(Unit)) == -1 ? errno : 0;
    }

private:
    // Owns the libmodbus context; modbus_free runs when the client is destroyed or when the
    // constructor throws.
    std::unique_ptr<modbus_t, decltype(&modbus_free)> FCtx;
};

using TFrameBytes = std::vector<std::uint8_t>;

// A plain TCP client for what libmodbus's client would hide: raw bytes, segments, closing.
class TRawClient {
public:
    // SOCK_CLOEXEC keeps the descriptor from staying open in any program started by exec later.
    // Connect blocks until the simulator accepts or refuses, and a refusal throws.
    explicit TRawClient(int Port) : FFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in Addr{};
        Addr.sin_family = AF_INET;
        Addr.sin_port = htons(static_cast<std::uint16_t>(Port));
        inet_pton(AF_INET, "127.0.0.1", &Addr.sin_addr);
        if (connect(FFd, reinterpret_cast<const sockaddr*>(&Addr), sizeof Addr) != 0)
            throw std::runtime_error("cannot connect to the simulator");
    }
    ~TRawClient() { close(FFd); }

    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE. The
    // fatal ASSERT returns only from Send, so the calling test goes on after a short send.
    void Send(const TFrameBytes& Bytes) {
        ASSERT_EQ(send(FFd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(Bytes.size()));
    }

    // What one arrival brings (at most Max bytes), waiting up to Timeout for it; empty when
    // nothing came.
    TFrameBytes ReceiveOnce(milliseconds Timeout, std::size_t Max = 512) {
        // A timeout, a poll error, an orderly close (recv returns 0) and a recv error all give an
        // empty result, so empty means only that no bytes came.
        pollfd Poll{FFd, POLLIN, 0};
        if (poll(&Poll, 1, static_cast<int>(Timeout.count())) <= 0)
            return {};
        // One recv returns whatever has arrived, up to Max bytes. A segmented answer can therefore
        // take several calls.
        TFrameBytes Bytes(Max);
        const ssize_t Got = recv(FFd, Bytes.data(), Max, 0);
        Bytes.resize(Got > 0 ? static_cast<std::size_t>(Got) : 0);
        return Bytes;
    }

    // Everything that arrives until Count bytes are in or Timeout has passed.
    TFrameBytes Receive(std::size_t Count, milliseconds Timeout) {
        const auto Start = steady_clock::now();
        TFrameBytes All;
        // The result is shorter than Count when Timeout runs out. If the peer has closed, each
        // round returns at once with nothing and the loop runs on until Timeout.
        while (All.size() < Count && Since(Start) < Timeout) {
            const TFrameBytes Part = ReceiveOnce(Timeout - Since(Start), Count - All.size());
            All.insert(All.end(), Part.begin(), Part.end());
        }
        return All;
    }

    // True when the peer closes the connection within Timeout.
    bool ClosedWithin(milliseconds Timeout) {
        // Readable within Timeout means either data or a close. The peeked byte is not consumed,
        // so waiting data gives false and is left for ReceiveOnce.
        pollfd Poll{FFd, POLLIN, 0};
        if (poll(&Poll, 1, static_cast<int>(Timeout.count())) <= 0)
            return false;
        std::uint8_t Byte;
        return recv(FFd, &Byte, 1, MSG_PEEK) == 0;
    }

private:
    // Socket descriptor, closed in the destructor.
    int FFd;
};

// Builds a 12-byte Modbus TCP frame, big-endian: transaction id, protocol, length, unit, function,
// address and one word. The word is the count for reads and the value for function 6. For example
// Request(6, 1, 3, REG_CONTROLLER_TYPE, 2) asks unit 1 for two registers. The default length 6
// counts unit, function and four body bytes; Protocol and LengthField let tests make headers the
// simulator must reject.
TFrameBytes Request(std::uint16_t TransId, std::uint8_t Unit, std::uint8_t Function,
                    std::uint16_t Address, std::uint16_t Word, std::uint16_t Protocol = 0,
                    std::uint16_t LengthField = 6) {
    // The lambdas take int, so 16-bit arguments are promoted before shifting. Hi keeps bits 8 to
    // 15 and Lo keeps the low byte.
    auto Hi = [](int V) { return static_cast<std::uint8_t>(V >> 8); };
    auto Lo = [](int V) { return static_cast<std::uint8_t>(V); };
    return {Hi(TransId), Lo(TransId), Hi(Protocol), Lo(Protocol), Hi(LengthField), Lo(LengthField),
            Unit,        Function,    Hi(Address),  Lo(Address),  Hi(Word),        Lo(Word)};
}

// The answer to Request(TransId, 1, 3, REG_CONTROLLER_TYPE, 2): unit 1's model and version.
TFrameBytes ModelAnswer(std::uint16_t TransId) {
    // The 13-byte answer carries header length 7 (unit, function, byte count and four data bytes)
    // and byte count 4 for two registers. Model and firmware version come from unit 1's preset, so
    // a test and the simulator agree through the same table.
    const TControllerSetup& One = Preset(1);
    return {static_cast<std::uint8_t>(TransId >> 8),
            static_cast<std::uint8_t>(TransId),
            0,
            0,
            0,
            7,
            1,
            3,
            4,
            static_cast<std::uint8_t>(One.ControllerType >> 8),
            static_cast<std::uint8_t>(One.ControllerType),
            static_cast<std::uint8_t>(One.FirmwareVersion >> 8),
            static_cast<std::uint8_t>(One.FirmwareVersion)};
}

// A 9-byte exception answer with length 3 (unit, function, code). The function's top bit marks the
// exception, so function 3 comes back as 0x83.
TFrameBytes ExceptionAnswer(std::uint16_t TransId, std::uint8_t Unit, std::uint8_t Function,
                            std::uint8_t Code) {
    return {static_cast<std::uint8_t>(TransId >> 8),
            static_cast<std::uint8_t>(TransId),
            0,
            0,
            0,
            3,
            Unit,
            static_cast<std::uint8_t>(Function | 0x80),
            Code};
}

// A simulator running for one test, with libmodbus's client connected to it unless the test
// talks through a plain socket (the simulator serves one connection at a time).
class G700Sim : public ::testing::Test {
protected:
    // Starts the simulator, then connects libmodbus's client to it. Calling Start again in one
    // test makes the new process and client first and then drops the old ones.
    void Start(const std::vector<std::string>& Args = {}, milliseconds ResponseTimeout = 1000ms) {
        StartWithoutClient(Args);
        Client = std::make_unique<TModbusClient>(Sim->Port(), ResponseTimeout);
    }
    // Leaves the simulator's single connection free for a TRawClient; the test then owns every
    // byte on the wire.
    void StartWithoutClient(const std::vector<std::string>& Args = {}) {
        Sim = std::make_unique<TG700SimProcess>(SIM, Args);
    }
    // The client goes first, so its connection closes while the simulator is still running.
    void TearDown() override {
        Client.reset();
        Sim.reset();
    }
    // Sends Command (a load of the edit block) to Unit and reads the block until the load has
    // filled it (its step is no longer 0), for at most 3 s.
    std::vector<std::uint16_t> LoadedBlock(int Unit, int Command) {
        // Sends the load command, then polls the block every 20 ms for up to 3 s. It waits on the
        // step register rather than the value because a loaded value may be 0, for example with
        // --zero-setpoints. After a timeout it returns the block as last read, and the caller's
        // comparison then fails.
        Client->Write(Unit, REG_COMMAND, Command);
        const auto Sent = steady_clock::now();
        auto Block = Client->Registers(Unit, EDIT_BLOCK_FIRST, EDIT_BLOCK_COUNT);
        // REG_EDIT_STEP - EDIT_BLOCK_FIRST is the step's index within the block that was read.
        while (Block[REG_EDIT_STEP - EDIT_BLOCK_FIRST] == 0 && Since(Sent) < 3000ms) {
            std::this_thread::sleep_for(20ms);
            Block = Client->Registers(Unit, EDIT_BLOCK_FIRST, EDIT_BLOCK_COUNT);
        }
        return Block;
    }

    std::unique_ptr<TG700SimProcess> Sim;
    std::unique_ptr<TModbusClient> Client;
};

// --- Command line ---------------------------------------------------------------------------

TEST(G700SimCommandLine, HelpNamesEveryFlag) {
    // Runs the simulator with --help to its end, bounded by 3 s, and keeps its exit code and
    // output.
    const auto Run = TG700SimProcess::RunToEnd(SIM, {"--help"}, 3000ms);
    EXPECT_EQ(Run.ExitCode, 0);
    // Checks only that each flag, and the SIGUSR1 signal, is named somewhere in the help text.
    for (const char* Flag :
         {"--listen",         "--time-scale",     "--edit-delay",       "--log-served",
          "--delay",          "--late-every",     "--late-by",          "--drop-every",
          "--drop-chance",    "--seed",           "--exception-every",  "--close-after",
          "--split",          "--dribble",        "--double-every",     "--garbage",
          "--stall-after",    "--other-id-every", "--other-unit-every", "--other-protocol-every",
          "--zero-setpoints", "--temp-set",       "--work-time-set",    "--keep-edit-block",
          "SIGUSR1"})
        EXPECT_NE(Run.Output.find(Flag), std::string::npos) << Flag;
}

TEST(G700SimCommandLine, RefusesAddressesBeyondLoopbackAndBadValues) {
    const std::vector<std::vector<std::string>> Cases{
        {"--listen", "192.0.2.1:0"}, {"--listen", "10.1.2.3:1502"},
        {"--listen", "localhost:0"}, {"--listen", "::1:0"},
        {"--listen", "127.0.0.1"},   {"--listen", "127.0.0.1:65536"},
        {"--time-scale", "0"},       {"--drop-every", "x"},
        {"--delay", "-5"},           {"--garbage"},
        {"--drop-chance", "0"},      {"--drop-chance", "101"},
        {"--dribble", "-1"},         {"--late-by", "0"},
        {"--log-served", "1"},       {"--bogus", "1"},
        {"--zero-setpoints", "1"},   {"--keep-edit-block", "1"},
        {"--temp-set", "-1"},        {"--work-time-set", "65536"},
    };
    for (const auto& Args : Cases) {
        const auto Run = TG700SimProcess::RunToEnd(SIM, Args, 3000ms);
        // Prints the flag and its value, if it has one, so a failing case can be told apart.
        EXPECT_EQ(Run.ExitCode, 2) << Args[0] << " " << (Args.size() > 1 ? Args[1] : "");
        // No "listening" line shows the simulator refused the arguments before it opened its
        // socket.
        EXPECT_EQ(Run.Output.find("listening"), std::string::npos) << Run.Output;
    }
}

TEST(G700SimCommandLine, EndsCleanlyOnSigintAndSigterm) {
    for (const int Signal : {SIGINT, SIGTERM}) {
        // A fresh process for each signal, so the second signal is not sent to a program that has
        // already stopped.
        TG700SimProcess Sim(SIM, {"--delay", "2000"});
        TRawClient Raw(Sim.Port());
        Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
        // Waiting for the "held back" line makes the signal arrive while an answer is pending, not
        // before the request was read.
        ASSERT_TRUE(Sim.WaitForLine("held back", LINE_TIMEOUT));
        // Even in the middle of a held-back answer.
        EXPECT_EQ(Sim.Stop(Signal, 3000ms), 0) << Signal;
        // Asserted first because back() on an empty vector is undefined.
        ASSERT_FALSE(Sim.Lines().empty());
        EXPECT_NE(Sim.Lines().back().find("stopped"), std::string::npos) << Sim.Lines().back();
    }
}

// --- The four controllers -------------------------------------------------------------------

TEST_F(G700Sim, EachUnitAnswersWithItsOwnController) {
    // Each unit is read whole in one request for registers and one for coils, both from 0, so
    // vector indices equal register and coil numbers.
    Start();
    std::set<int> Models, Versions, ConfigTypes, HeatModes, Fitted;
    int HottestRoom = 0;
    for (int Unit = FIRST_UNIT; Unit < FIRST_UNIT + UNIT_COUNT; ++Unit) {
        SCOPED_TRACE("unit " + std::to_string(Unit));
        const TControllerSetup& S = Preset(Unit);
        const auto Regs = Client->Registers(Unit, 0, TSimController::REG_COUNT);
        const auto Coils = Client->Coils(Unit, 0, TSimController::BIT_COUNT);
        EXPECT_EQ(Regs[REG_CONTROLLER_TYPE], S.ControllerType);
        EXPECT_EQ(Regs[REG_FIRMWARE_VERSION], S.FirmwareVersion);
        EXPECT_EQ(Regs[REG_CONFIG_TYPE], S.ConfigType);
        EXPECT_EQ(Regs[REG_HEAT_MODE], S.HeatMode);
        EXPECT_EQ(Regs[REG_LIGHT2_AVAIL], S.Light2Fitted ? 1 : 0);
        EXPECT_EQ(Regs[REG_AROMA_AVAIL], S.AromaFitted ? 1 : 0);
        EXPECT_EQ(Regs[REG_VENT_AVAIL], S.VentFitted ? 1 : 0);
        EXPECT_EQ(Regs[REG_TEMP_SET], S.TempSet);
        EXPECT_EQ(Regs[REG_WORK_TIME_SET], S.WorkTimeSet);
        EXPECT_EQ(Regs[REG_WORK_TIMER], S.WorkTimerStart);
        // At real speed the room moves a tenth of a degree in three seconds at most.
        EXPECT_NEAR(Regs[REG_TEMP_ACT], S.TempStart, 5);
        EXPECT_EQ(Coils[BIT_HEATER], S.HeaterOn);
        EXPECT_EQ(Coils[BIT_LIGHT1], S.Light1On);
        EXPECT_EQ(Coils[BIT_LIGHT2], S.Light2On);
        EXPECT_EQ(Coils[BIT_AROMA], S.AromaOn);
        EXPECT_EQ(Coils[BIT_VENT], S.VentOn);
        Models.insert(Regs[REG_CONTROLLER_TYPE]);
        Versions.insert(Regs[REG_FIRMWARE_VERSION]);
        ConfigTypes.insert(Regs[REG_CONFIG_TYPE]);
        HeatModes.insert(Regs[REG_HEAT_MODE]);
        // Packs the three fitted flags into a 3-bit code. For example light 2 and vent fitted
        // without aroma gives 4 + 0 + 1 = 5, so four distinct codes mean four different fittings.
        Fitted.insert(Regs[REG_LIGHT2_AVAIL] * 4 + Regs[REG_AROMA_AVAIL] * 2 +
                      Regs[REG_VENT_AVAIL]);
        // Kept to show that some unit's room is above 100.0 degrees, since values are tenths.
        HottestRoom = std::max<int>(HottestRoom, Regs[REG_TEMP_ACT]);
    }
    // The four differ so that every branch of the panel's status view shows.
    EXPECT_EQ(Models.size(), 4u);
    EXPECT_EQ(Versions.size(), 4u);
    // At least three of the four heating modes appear among the units.
    EXPECT_GE(HeatModes.size(), 3u);
    EXPECT_EQ(Fitted.size(), 4u);
    // At least one unit must report a model outside this list.
    const std::set<int> KnownModels{0x21, 0x31, 0x32, 0x33, 0x41, 0x46};
    EXPECT_TRUE(
        std::any_of(Models.begin(), Models.end(), [&](int M) { return !KnownModels.count(M); }));
    // There must be units on both sides of the fixed-mode rule, so a heating-mode command is both
    // taken by some unit and ignored by another.
    const std::set<int> FixedModeTypes{CONFIG_TYPE_FIXED_A, CONFIG_TYPE_FIXED_B,
                                       CONFIG_TYPE_FIXED_C};
    EXPECT_TRUE(std::any_of(ConfigTypes.begin(), ConfigTypes.end(),
                            [&](int T) { return FixedModeTypes.count(T); }));
    EXPECT_TRUE(std::any_of(ConfigTypes.begin(), ConfigTypes.end(),
                            [&](int T) { return !FixedModeTypes.count(T); }));
    // Temperatures are tenths of a degree, so 1000 is 100.0 degrees.
    EXPECT_GT(HottestRoom, 1000);
}

// Units without a controller behind the gateway: by their number, or left out by --units.
TEST_F(G700Sim, UnitsWithoutAControllerGetTheGatewayException) {
    // Without --units, units 0, 5 and 247 have no controller and unit 4 answers. With --units 2,
    // units 3 and 4 have none and unit 2 answers.
    const struct {
        std::vector<std::string> Args;
        std::vector<int> Missing;
        int Fitted;
    } cases[] = {{{}, {0, 5, 247}, 4}, {{"--units", "2"}, {3, 4}, 2}};
    for (const auto& c : cases) {
        // Each case starts its own simulator, replacing the one before, so the flags of one case
        // do not carry into the next.
        Start(c.Args);
        for (const int Unit : c.Missing) {
            EXPECT_EQ(Client->Failure(Unit,
                                      [](modbus_t* C) {
                                          // Scratch target; the read is meant to fail, so its
                                          // value is never looked at.
                                          std::uint16_t Reg;
                                          return modbus_read_registers(C, REG_CONTROLLER_TYPE, 1,
                                                                       &Reg);
                                      }),
                      EMBXGTAR)
                << Unit;
        }
        // A fitted unit on the same connection still answers, so the refusal is made per unit and
        // not by the connection.
        EXPECT_EQ(Client->Register(c.Fitted, REG_CONTROLLER_TYPE), Preset(c.Fitted).ControllerType);
    }
}

TEST_F(G700Sim, RequestsOutsideWhatItServesGetTheModbusException) {
    Start();
    // Scratch buffers shared by the cases, captured by reference; their contents are never
    // checked.
    std::uint16_t Regs[2];
    std::uint8_t Bits[2];
    // Functions the simulator does not serve get illegal function. Addresses past the 120
    // registers or 256 coils, and writes to registers that are not writable, get illegal data
    // address. For example reading 2 registers at 119 needs register 120 and is refused whole.
    const struct {
        const char* What;
        std::function<int(modbus_t*)> Request;
        int Errno;
    } Cases[] = {
        {"read input registers",
         [&](modbus_t* C) { return modbus_read_input_registers(C, 0, 1, Regs); }, EMBXILFUN},
        {"read discrete inputs", [&](modbus_t* C) { return modbus_read_input_bits(C, 0, 1, Bits); },
         EMBXILFUN},
        {"write one coil", [](modbus_t* C) { return modbus_write_bit(C, BIT_LIGHT1, 1); },
         EMBXILFUN},
        {"write registers",
         [&](modbus_t* C) { return modbus_write_registers(C, REG_COMMAND, 1, Regs); }, EMBXILFUN},
        {"registers across the end",
         [&](modbus_t* C) { return modbus_read_registers(C, 119, 2, Regs); }, EMBXILADD},
        {"register 120", [&](modbus_t* C) { return modbus_read_registers(C, 120, 1, Regs); },
         EMBXILADD},
        {"register 65535", [&](modbus_t* C) { return modbus_read_registers(C, 65535, 1, Regs); },
         EMBXILADD},
        {"coils across the end", [&](modbus_t* C) { return modbus_read_bits(C, 255, 2, Bits); },
         EMBXILADD},
        {"coil 256", [&](modbus_t* C) { return modbus_read_bits(C, 256, 1, Bits); }, EMBXILADD},
        {"write register 120", [](modbus_t* C) { return modbus_write_register(C, 120, 1); },
         EMBXILADD},
        {"write a measured value",
         [](modbus_t* C) { return modbus_write_register(C, REG_TEMP_SET, 500); }, EMBXILADD},
        {"write the edit limit",
         [](modbus_t* C) { return modbus_write_register(C, REG_EDIT_MAX, 500); }, EMBXILADD},
    };
    // All cases run on unit 2 over the same connection, so every exception also leaves the link
    // usable for the next request.
    for (const auto& Case : Cases)
        EXPECT_EQ(Client->Failure(2, Case.Request), Case.Errno) << Case.What;
    // The refused write of 500 must not have reached the setpoint.
    EXPECT_EQ(Client->Register(2, REG_TEMP_SET), Preset(2).TempSet);
}

TEST_F(G700Sim, HandMadeFramesGetTheirAnswersAndBadHeadersNone) {
    // Raw frames need the only connection, so no libmodbus client is started.
    StartWithoutClient();
    TRawClient Raw(Sim->Port());
    // Counts of 0 and 126 registers and 2001 coils are out of range and get illegal data value. A
    // bad protocol identifier or length field gets no answer at all.
    const struct {
        const char* What;
        TFrameBytes Sent;
        TFrameBytes Expected; // empty: no answer at all
    } Cases[] = {
        {"no registers", Request(1, 1, 3, 0, 0),
         ExceptionAnswer(1, 1, 3, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE)},
        {"126 registers", Request(2, 1, 3, 0, 126),
         ExceptionAnswer(2, 1, 3, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE)},
        {"2001 coils", Request(3, 1, 1, 0, 2001),
         ExceptionAnswer(3, 1, 1, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE)},
        {"protocol identifier 1", Request(4, 1, 3, REG_CONTROLLER_TYPE, 2, 1), {}},
        {"length field 5", Request(5, 1, 3, REG_CONTROLLER_TYPE, 2, 0, 5), {}},
        {"well formed", Request(6, 1, 3, REG_CONTROLLER_TYPE, 2), ModelAnswer(6)},
    };
    for (const auto& Case : Cases) {
        Raw.Send(Case.Sent);
        // Silent cases wait a shorter 300 ms for any stray byte; cases with an answer get a full
        // second.
        const milliseconds Wait = Case.Expected.empty() ? 300ms : 1000ms;
        // At least one byte is asked for, so a silent case still waits its full 300 ms and an
        // unexpected answer shows as a mismatch.
        EXPECT_EQ(Raw.Receive(std::max<std::size_t>(Case.Expected.size(), 1), Wait), Case.Expected)
            << Case.What;
    }
    // The two silent rejections must still appear in the log, each with its own reason.
    EXPECT_TRUE(
        Sim->WaitForLine("rejected without an answer: protocol identifier 1", LINE_TIMEOUT));
    EXPECT_TRUE(Sim->WaitForLine("rejected without an answer: length field 5", LINE_TIMEOUT));

    // A function libmodbus cannot frame is read to the end of its length field, so the stream
    // stays in step for the next request.
    TFrameBytes Unknown{0, 7, 0, 0, 0, 6, 1, 0x41, 1, 2, 3, 4};
    // Transaction 7, length 6, unit 1, then the unknown function and four body bytes. The 9-byte
    // illegal-function answer is followed by a normal answer to request 8, which proves the four
    // body bytes were consumed and not taken as the start of the next frame.
    Raw.Send(Unknown);
    EXPECT_EQ(Raw.Receive(9, 1000ms),
              ExceptionAnswer(7, 1, 0x41, MODBUS_EXCEPTION_ILLEGAL_FUNCTION));
    Raw.Send(Request(8, 1, 3, REG_CONTROLLER_TYPE, 2));
    EXPECT_EQ(Raw.Receive(13, 1000ms), ModelAnswer(8));
}

TEST_F(G700Sim, ServesOneConnectionAtATime) {
    Start();
    // Opened while the libmodbus client holds the simulator's one connection.
    TRawClient Second(Sim->Port());
    Second.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
    // Nothing in 300 ms shows the second connection is not being served yet.
    EXPECT_TRUE(Second.ReceiveOnce(300ms).empty());
    // Closing the first connection lets the simulator take the second; it then answers the request
    // already waiting there.
    Client.reset();
    EXPECT_EQ(Second.Receive(13, 2000ms), ModelAnswer(1));
}

// --- Commands -------------------------------------------------------------------------------

// Every register and coil of the four units, except the room temperature and the work timer,
// which move with the clock.
using TSnapshot = std::map<std::string, int>;

// Keys have the form "unit 2 register 46" or "unit 2 coil 42", and std::map keeps them sorted by
// text, which sets the order of Changes. Taking a snapshot is itself eight requests through the
// client.
TSnapshot Snapshot(TModbusClient& Client) {
    TSnapshot Values;
    for (int Unit = FIRST_UNIT; Unit < FIRST_UNIT + UNIT_COUNT; ++Unit) {
        const auto Regs = Client.Registers(Unit, 0, TSimController::REG_COUNT);
        const auto Coils = Client.Coils(Unit, 0, TSimController::BIT_COUNT);
        const std::string Prefix = "unit " + std::to_string(Unit);
        for (int Num = 0; Num < TSimController::REG_COUNT; ++Num)
            if (Num != REG_TEMP_ACT && Num != REG_WORK_TIMER)
                Values[Prefix + " register " + std::to_string(Num)] =
                    Regs[static_cast<std::size_t>(Num)];
        for (int Num = 0; Num < TSimController::BIT_COUNT; ++Num)
            Values[Prefix + " coil " + std::to_string(Num)] = Coils[static_cast<std::size_t>(Num)];
    }
    return Values;
}

// Lists each key whose value differs, as "name: before -> after". Both snapshots come from the
// same loops, so at() always finds the key.
std::vector<std::string> Changes(const TSnapshot& Before, const TSnapshot& After) {
    std::vector<std::string> Lines;
    for (const auto& [Name, Val] : After)
        if (Before.at(Name) != Val)
            Lines.push_back(Name + ": " + std::to_string(Before.at(Name)) + " -> " +
                            std::to_string(Val));
    return Lines;
}

TEST_F(G700Sim, EachCommandChangesOnlyItsOwnUnit) {
    Start();
    // Each case writes one command and compares all four units before and after, so any change
    // outside the expected one also fails. An empty list means nothing changed at all, and that
    // includes the command register itself.
    const struct {
        int Unit;
        int Command;
        std::vector<std::string> Expected;
    } Cases[] = {
        {1, CMD_HEATER, {"unit 1 coil 41: 0 -> 1"}},
        {2, CMD_LIGHT1, {"unit 2 coil 42: 1 -> 0"}},
        {1, CMD_LIGHT2, {"unit 1 coil 43: 0 -> 1"}},
        {2, CMD_LIGHT2, {}}, // not fitted
        {3, CMD_AROMA, {"unit 3 coil 46: 1 -> 0"}},
        {4, CMD_AROMA, {}}, // not fitted
        {2, CMD_VENT, {"unit 2 coil 47: 1 -> 0"}},
        {3, CMD_VENT, {}}, // not fitted
        {4, CMD_HEATER, {"unit 4 coil 41: 0 -> 1"}},
        {1, CMD_HEAT_MODE, {"unit 1 register 46: 0 -> 1"}},
        {3, CMD_HEAT_MODE, {"unit 3 register 46: 3 -> 0"}},
        {2, CMD_HEAT_MODE, {}}, // configuration type 20 fixes the mode
        {4, CMD_HEAT_MODE, {}}, // configuration type 10 fixes the mode
        {1, 999, {}},           // no such command
    };
    // The snapshot is taken again before each case, so a case is judged only by its own command,
    // whatever the earlier cases left switched.
    for (const auto& Case : Cases) {
        const TSnapshot Before = Snapshot(*Client);
        Client->Write(Case.Unit, REG_COMMAND, Case.Command);
        EXPECT_EQ(Changes(Before, Snapshot(*Client)), Case.Expected)
            << "unit " << Case.Unit << " command " << Case.Command;
    }
    // Ignored commands are logged with their reason; this line names the aroma command on unit 4.
    EXPECT_TRUE(
        Sim->WaitForLine("unit 4: command 115 (aroma): ignored, aroma not fitted", LINE_TIMEOUT));
}

TEST_F(G700Sim, OutputCommandsSwitchBackAndForth) {
    Start();
    for (int Round = 0; Round < 4; ++Round) {
        // Unit 1's vent starts off and each command toggles it, so the reads before the writes go
        // false, true, false, true.
        EXPECT_EQ(Client->Coil(1, BIT_VENT), Round % 2 == 1) << Round;
        Client->Write(1, REG_COMMAND, CMD_VENT);
    }
}

TEST_F(G700Sim, HeatingModeStepsThroughFourModes) {
    Start();
    // Unit 1 starts in mode 0; four steps go 1, 2, 3 and then back to 0, and the fifth shows the
    // wrap repeats.
    for (const int Expected : {1, 2, 3, 0, 1}) {
        Client->Write(1, REG_COMMAND, CMD_HEAT_MODE);
        EXPECT_EQ(Client->Register(1, REG_HEAT_MODE), Expected);
    }
}

TEST_F(G700Sim, SwitchingTheHeaterOnStartsTheWorkTimerAgain) {
    Start();
    // Unit 2 starts with its heater off and its timer at the preset value.
    ASSERT_EQ(Client->Register(2, REG_WORK_TIMER), Preset(2).WorkTimerStart);
    Client->Write(2, REG_COMMAND, CMD_HEATER);
    EXPECT_TRUE(Client->Coil(2, BIT_HEATER));
    // The timer restarts at 0 when the heater is switched on.
    EXPECT_EQ(Client->Register(2, REG_WORK_TIMER), 0);
}

// --- Setpoint editing -----------------------------------------------------------------------

TEST_F(G700Sim, EditBlockLoadsOnlyAfterTheControllerDelay) {
    // 400 ms is long enough for the first read after the command to come back usually before the
    // load.
    constexpr milliseconds DELAY{400};
    Start({"--edit-delay", std::to_string(DELAY.count())});
    // Loads of both kinds, covering three units, and both kinds on unit 3, each checked against
    // that unit's own limits and step.
    const struct {
        int Unit;
        int Command;
        int Setpoint;
        int Min, Max, Step;
    } Cases[] = {
        {1, CMD_EDIT_TEMP, REG_TEMP_SET, Preset(1).TempMin, Preset(1).TempMax, Preset(1).TempStep},
        {2, CMD_EDIT_TIME, REG_WORK_TIME_SET, Preset(2).WorkTimeMin, Preset(2).WorkTimeMax,
         Preset(2).WorkTimeStep},
        {3, CMD_EDIT_TEMP, REG_TEMP_SET, Preset(3).TempMin, Preset(3).TempMax, Preset(3).TempStep},
        {3, CMD_EDIT_TIME, REG_WORK_TIME_SET, Preset(3).WorkTimeMin, Preset(3).WorkTimeMax,
         Preset(3).WorkTimeStep},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE("unit " + std::to_string(Case.Unit) + " command " +
                     std::to_string(Case.Command));
        // Read before the command, so the expected block holds the setpoint as it was when loading
        // began.
        const int Setpoint = Client->Register(Case.Unit, Case.Setpoint);
        const auto Sent = steady_clock::now();
        Client->Write(Case.Unit, REG_COMMAND, Case.Command);
        auto Block = Client->Registers(Case.Unit, EDIT_BLOCK_FIRST, EDIT_BLOCK_COUNT);
        // Only a read that came back before the delay could have passed must find it empty.
        if (Since(Sent) < DELAY) {
            EXPECT_EQ(Block, std::vector<std::uint16_t>(EDIT_BLOCK_COUNT, 0));
        }
        // Polls on the value (index 0), which works here because every preset setpoint is nonzero;
        // LoadedBlock waits on the step for setpoints of 0.
        while (Block[0] == 0 && Since(Sent) < 3000ms) {
            std::this_thread::sleep_for(20ms);
            Block = Client->Registers(Case.Unit, EDIT_BLOCK_FIRST, EDIT_BLOCK_COUNT);
        }
        // The block must never fill before the delay has passed.
        EXPECT_GE(Since(Sent), DELAY);
        // The loaded layout has seven words: the value, its minimum and maximum, two zeros, the
        // step and a final zero.
        const std::vector<std::uint16_t> Loaded{static_cast<std::uint16_t>(Setpoint),
                                                static_cast<std::uint16_t>(Case.Min),
                                                static_cast<std::uint16_t>(Case.Max),
                                                0,
                                                0,
                                                static_cast<std::uint16_t>(Case.Step),
                                                0};
        EXPECT_EQ(Block, Loaded);
    }
}

// A new or reset controller: both setpoints 0, below their limits. A load brings the 0 with the
// limits and the step, and a value within the limits can be stored.
TEST_F(G700Sim, ZeroSetpointsStartEveryControllerBelowItsLimits) {
    // All setpoints start at 0, with a 100 ms delay so the loads finish quickly.
    Start({"--zero-setpoints", "--edit-delay", "100"});
    for (int Unit = 1; Unit <= 4; ++Unit) {
        EXPECT_EQ(Client->Register(Unit, REG_TEMP_SET), 0) << Unit;
        EXPECT_EQ(Client->Register(Unit, REG_WORK_TIME_SET), 0) << Unit;
    }
    const TControllerSetup& Two = Preset(2);
    // Loaded through LoadedBlock because a value of 0 cannot show that the load is done.
    const std::vector<std::uint16_t> Block = LoadedBlock(2, CMD_EDIT_TIME);
    const std::vector<std::uint16_t> Loaded{0,
                                            static_cast<std::uint16_t>(Two.WorkTimeMin),
                                            static_cast<std::uint16_t>(Two.WorkTimeMax),
                                            0,
                                            0,
                                            static_cast<std::uint16_t>(Two.WorkTimeStep),
                                            0};
    EXPECT_EQ(Block, Loaded);
    // Storing the minimum, the lowest value the limits allow, moves the setpoint from 0 into
    // range.
    Client->Write(2, REG_EDIT_VALUE, Two.WorkTimeMin);
    Client->Write(2, REG_COMMAND, CMD_STORE_TIME);
    EXPECT_EQ(Client->Register(2, REG_WORK_TIME_SET), Two.WorkTimeMin);
    // Storing the work time leaves the temperature setpoint at 0.
    EXPECT_EQ(Client->Register(2, REG_TEMP_SET), 0);
}

// Setpoints given on the command line: every controller starts with them, also outside its
// limits, and a load brings them into the edit block with that setpoint's own limits.
TEST_F(G700Sim, GivenSetpointsStartEveryController) {
    // A delay of 0 fills the block as soon as a later read sees it.
    Start({"--temp-set", "600", "--work-time-set", "600", "--edit-delay", "0"});
    for (int Unit = 1; Unit <= 4; ++Unit) {
        EXPECT_EQ(Client->Register(Unit, REG_TEMP_SET), 600) << Unit;
        EXPECT_EQ(Client->Register(Unit, REG_WORK_TIME_SET), 600) << Unit;
    }
    // The load takes the work-time setpoint, which is 600, together with the work time's limits
    // and not the temperature's.
    const std::vector<std::uint16_t> Block = LoadedBlock(1, CMD_EDIT_TIME);
    EXPECT_EQ(Block[0], 600);
    EXPECT_EQ(Block[REG_EDIT_MIN - EDIT_BLOCK_FIRST], Preset(1).WorkTimeMin);
    EXPECT_EQ(Block[REG_EDIT_MAX - EDIT_BLOCK_FIRST], Preset(1).WorkTimeMax);
}

TEST_F(G700Sim, StoreCommandsKeepTheSetpointWithinItsLimits) {
    Start();
    // A value above the maximum is stored as the maximum, and one below the minimum as the
    // minimum. For example 1101 on unit 1 becomes TempMax, while 1150 on unit 3 is kept, so unit
    // 3's range reaches higher. A stored value of 0 becomes WorkTimeMin.
    const struct {
        int Unit;
        int Command;
        int Setpoint;
        int Edited;
        int Stored;
    } Cases[] = {
        {1, CMD_STORE_TEMP, REG_TEMP_SET, 905, 905},
        {1, CMD_STORE_TEMP, REG_TEMP_SET, 1101, Preset(1).TempMax},
        {1, CMD_STORE_TEMP, REG_TEMP_SET, 100, Preset(1).TempMin},
        {3, CMD_STORE_TEMP, REG_TEMP_SET, 1150, 1150},
        {2, CMD_STORE_TIME, REG_WORK_TIME_SET, 125, 125},
        {2, CMD_STORE_TIME, REG_WORK_TIME_SET, 65535, Preset(2).WorkTimeMax},
        {4, CMD_STORE_TIME, REG_WORK_TIME_SET, 0, Preset(4).WorkTimeMin},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE("unit " + std::to_string(Case.Unit) + " stores " +
                     std::to_string(Case.Edited));
        const TSnapshot Before = Snapshot(*Client);
        // The edit value is written directly, without a load, and the store still applies the
        // limits.
        Client->Write(Case.Unit, REG_EDIT_VALUE, Case.Edited);
        Client->Write(Case.Unit, REG_COMMAND, Case.Command);
        EXPECT_EQ(Client->Register(Case.Unit, Case.Setpoint), Case.Stored);
        // The edit value itself reads back clamped as well.
        EXPECT_EQ(Client->Register(Case.Unit, REG_EDIT_VALUE), Case.Stored);
        const std::string Unit = "unit " + std::to_string(Case.Unit);
        // rfind with position 0 is a prefix test. Every change must be a register of the storing
        // unit, so coils and other units stay as they were.
        for (const std::string& Change : Changes(Before, Snapshot(*Client)))
            EXPECT_EQ(Change.rfind(Unit + " register ", 0), 0u) << Change;
    }
}

// --- The room -------------------------------------------------------------------------------

TEST_F(G700Sim, HeaterWarmsTheRoomUntilTheWorkTimeEndsThenItCools) {
    // An hour of model time per real second: unit 4 reaches its setpoint after about 18 model
    // minutes, switches off at 60 and is back at ambient about 4 model hours later.
    Start({"--time-scale", "3600"});
    // Unit 4's preset: its setpoint, its 60-minute work time and its ambient.
    const TControllerSetup& S = Preset(4);
    Client->Write(4, REG_COMMAND, CMD_HEATER);
    // Timer starts at 0 because the heater command has just reset it.
    int LastTemp = S.TempStart, LastTimer = 0;
    // This local Start hides the fixture's Start() for the rest of the test.
    const auto Start = steady_clock::now();
    while (Since(Start) < 4000ms) {
        // One request covers REG_TEMP_ACT through REG_WORK_TIMER, so front() is the temperature
        // and back() is the timer, and both come from the same instant.
        const auto Regs = Client->Registers(4, REG_TEMP_ACT, REG_WORK_TIMER - REG_TEMP_ACT + 1);
        // Read after the registers, so that they were read while the heater was on.
        if (!Client->Coil(4, BIT_HEATER))
            break;
        const int Temp = Regs.front();
        const int Timer = Regs.back();
        // While heating, the temperature never falls and never passes the setpoint.
        EXPECT_GE(Temp, LastTemp);
        EXPECT_LE(Temp, S.TempSet);
        // The timer never runs backwards while the heater is on.
        EXPECT_GE(Timer, LastTimer);
        LastTemp = Temp;
        LastTimer = Timer;
        std::this_thread::sleep_for(20ms);
    }
    // Four real seconds at 3600 times speed cover far more than the 60-minute work time.
    ASSERT_FALSE(Client->Coil(4, BIT_HEATER));
    // The timer stops exactly at the set work time instead of running on.
    EXPECT_EQ(Client->Register(4, REG_WORK_TIMER), S.WorkTimeSet);
    LastTemp = Client->Register(4, REG_TEMP_ACT);
    EXPECT_LE(LastTemp, S.TempSet);
    // Cooling must never rise and must reach ambient within 10 s counted from the heater command.
    while (LastTemp > S.TempAmbient && Since(Start) < 10000ms) {
        std::this_thread::sleep_for(20ms);
        const int Temp = Client->Register(4, REG_TEMP_ACT);
        EXPECT_LE(Temp, LastTemp);
        LastTemp = Temp;
    }
    // Exact equality: the room settles at ambient and does not stop just above it.
    EXPECT_EQ(LastTemp, S.TempAmbient);
    EXPECT_TRUE(Sim->WaitForLine("unit 4: work time of 60 min reached, heater off", LINE_TIMEOUT));
}

// --- Faults ---------------------------------------------------------------------------------

TEST_F(G700Sim, DelayHoldsEachAnswerBackFromItsOwnRequest) {
    // Each answer is held 600 ms, and the second request follows the first by about 100 ms.
    StartWithoutClient({"--delay", "600"});
    TRawClient Raw(Sim->Port());
    const auto FirstSent = steady_clock::now();
    Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
    std::this_thread::sleep_for(100ms);
    const auto SecondSent = steady_clock::now();
    Raw.Send(Request(2, 1, 3, REG_CONTROLLER_TYPE, 2));
    // Receive takes only the first 13 bytes, so the second answer stays queued for the next call.
    EXPECT_EQ(Raw.Receive(13, 2000ms), ModelAnswer(1));
    EXPECT_GE(Since(FirstSent), 600ms);
    EXPECT_EQ(Raw.Receive(13, 2000ms), ModelAnswer(2));
    EXPECT_GE(Since(SecondSent), 600ms);
    // Not queued behind the first answer's delay, which would make it 1200 ms.
    EXPECT_LT(Since(FirstSent), 1100ms);
    // The log numbers requests from 1 on the connection, so the second one is request 2.
    EXPECT_TRUE(Sim->WaitForLine("fault: answer to request 2 held back 600 ms", LINE_TIMEOUT));
}

TEST_F(G700Sim, DropEveryActsOnTheRequestButSendsNoAnswer) {
    // The 500 ms response timeout makes each dropped answer fail fast. With every third answer
    // dropped, the requests run: 1 coil read, 2 register read, 3 the light-1 write (dropped), 4
    // coil read, 5 register read, 6 register read (dropped).
    Start({"--drop-every", "3"}, 500ms);
    EXPECT_FALSE(Client->Coil(1, BIT_LIGHT1));
    EXPECT_EQ(Client->Register(1, REG_CONTROLLER_TYPE), Preset(1).ControllerType);
    EXPECT_EQ(Client->Failure(
                  1, [](modbus_t* C) { return modbus_write_register(C, REG_COMMAND, CMD_LIGHT1); }),
              ETIMEDOUT);
    // The dropped write was still carried out, so light 1 now reads on.
    EXPECT_TRUE(Client->Coil(1, BIT_LIGHT1));
    EXPECT_EQ(Client->Register(1, REG_CONTROLLER_TYPE), Preset(1).ControllerType);
    EXPECT_EQ(Client->Failure(1,
                              [](modbus_t* C) {
                                  std::uint16_t Reg;
                                  return modbus_read_registers(C, REG_CONTROLLER_TYPE, 1, &Reg);
                              }),
              ETIMEDOUT);
    // The log names the dropped request and its function.
    EXPECT_TRUE(
        Sim->WaitForLine("fault: answer to request 3 (unit 1, function 6) dropped", LINE_TIMEOUT));
}

TEST_F(G700Sim, ExceptionEveryRefusesTheRequestWithoutActingOnIt) {
    // With every second request refused, each light-1 write (requests 2 and 4) gets the
    // slave-failure exception and is not carried out, while the coil reads (1 and 3) are served.
    Start({"--exception-every", "2"});
    EXPECT_FALSE(Client->Coil(1, BIT_LIGHT1));
    EXPECT_EQ(Client->Failure(
                  1, [](modbus_t* C) { return modbus_write_register(C, REG_COMMAND, CMD_LIGHT1); }),
              EMBXSFAIL);
    // Light 1 is still off, so the refused write had no effect.
    EXPECT_FALSE(Client->Coil(1, BIT_LIGHT1));
    EXPECT_EQ(Client->Failure(
                  1, [](modbus_t* C) { return modbus_write_register(C, REG_COMMAND, CMD_LIGHT1); }),
              EMBXSFAIL);
    EXPECT_TRUE(
        Sim->WaitForLine("fault: request 4 (unit 1, function 6) not acted on", LINE_TIMEOUT));
}

TEST_F(G700Sim, CloseAfterEndsEveryConnectionAfterItsNthRequest) {
    // No libmodbus client, because the test opens and closes its own connections.
    StartWithoutClient({"--close-after", "2"});
    for (int Connection = 1; Connection <= 2; ++Connection) {
        // Destroyed at the end of each round, so the second connection starts fresh. It too is
        // closed after its second answer, which shows the count restarts per connection.
        TRawClient Raw(Sim->Port());
        for (std::uint16_t Id = 1; Id <= 2; ++Id) {
            Raw.Send(Request(Id, 1, 3, REG_CONTROLLER_TYPE, 2));
            EXPECT_EQ(Raw.Receive(13, 1000ms), ModelAnswer(Id)) << Connection;
        }
        EXPECT_TRUE(Raw.ClosedWithin(1000ms)) << Connection;
    }
    EXPECT_TRUE(Sim->WaitForLine("ended: fault: closed after 2 requests", LINE_TIMEOUT));
}

TEST_F(G700Sim, SplitSendsEachAnswerInTwoSegments) {
    // The two halves are 300 ms apart, long enough for them to arrive as separate reads.
    StartWithoutClient({"--split", "300"});
    TRawClient Raw(Sim->Port());
    Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
    const TFrameBytes Whole = ModelAnswer(1);
    // One arrival holds the first half, 13 / 2 = 6 bytes; the remaining 7 come with the second
    // segment.
    const TFrameBytes First = Raw.ReceiveOnce(1000ms);
    EXPECT_EQ(First, TFrameBytes(Whole.begin(), Whole.begin() + Whole.size() / 2));
    const TFrameBytes Rest = Raw.Receive(Whole.size() - First.size(), 1000ms);
    TFrameBytes Joined = First;
    Joined.insert(Joined.end(), Rest.begin(), Rest.end());
    EXPECT_EQ(Joined, Whole);
    EXPECT_TRUE(Sim->WaitForLine("fault: answer to request 1 split into 6 + 7 bytes, 300 ms apart",
                                 LINE_TIMEOUT));
}

TEST_F(G700Sim, GarbageGoesOutJustBeforeEveryAnswer) {
    // Every answer on the connection is to be preceded by five garbage bytes.
    StartWithoutClient({"--garbage", "5"});
    TRawClient Raw(Sim->Port());
    for (std::uint16_t Id = 1; Id <= 2; ++Id) {
        Raw.Send(Request(Id, 1, 3, REG_CONTROLLER_TYPE, 2));
        // GarbageBytes gives the bytes the simulator sends for a given count. The same bytes must
        // come before each answer, and the answer must follow them whole.
        TFrameBytes Expected = GarbageBytes(5);
        const TFrameBytes Answer = ModelAnswer(Id);
        Expected.insert(Expected.end(), Answer.begin(), Answer.end());
        EXPECT_EQ(Raw.Receive(Expected.size(), 1000ms), Expected);
    }
    EXPECT_TRUE(
        Sim->WaitForLine("fault: 5 garbage bytes before the answer to request 2", LINE_TIMEOUT));
}

TEST_F(G700Sim, StallAfterStopsAnsweringButKeepsTheConnectionOpen) {
    // After the first answer no request is answered, but the connection stays open.
    StartWithoutClient({"--stall-after", "1"});
    TRawClient Raw(Sim->Port());
    Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
    EXPECT_EQ(Raw.Receive(13, 1000ms), ModelAnswer(1));
    for (std::uint16_t Id = 2; Id <= 3; ++Id) {
        Raw.Send(Request(Id, 1, 3, REG_CONTROLLER_TYPE, 2));
        // False here covers both no close and no data, so the ReceiveOnce(0) that follows confirms
        // nothing is waiting.
        EXPECT_FALSE(Raw.ClosedWithin(400ms));
        EXPECT_TRUE(Raw.ReceiveOnce(0ms).empty());
    }
    // The log names the last request it did not answer.
    EXPECT_TRUE(
        Sim->WaitForLine("fault: request 3 not answered, stalled after 1 requests", LINE_TIMEOUT));
}

TEST_F(G700Sim, LateEveryHoldsEveryNthAnswerBackLongerThanATransaction) {
    // Only every second answer is held back, by 1200 ms.
    StartWithoutClient({"--late-every", "2", "--late-by", "1200"});
    TRawClient Raw(Sim->Port());
    Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
    // Request 1 is not a multiple of two and is answered at once.
    EXPECT_EQ(Raw.Receive(13, 1000ms), ModelAnswer(1));
    const auto Sent = steady_clock::now();
    Raw.Send(Request(2, 1, 3, REG_CONTROLLER_TYPE, 2));
    EXPECT_EQ(Raw.Receive(13, 3000ms), ModelAnswer(2));
    // Request 2 is the late one and must come at least 1200 ms after it was sent.
    EXPECT_GE(Since(Sent), 1200ms);
    EXPECT_TRUE(Sim->WaitForLine("fault: answer to request 2 held back 1200 ms", LINE_TIMEOUT));
}

TEST_F(G700Sim, DoubleEverySendsTheAnswerTwice) {
    StartWithoutClient({"--double-every", "1"});
    TRawClient Raw(Sim->Port());
    Raw.Send(Request(5, 1, 3, REG_CONTROLLER_TYPE, 2));
    // The expected bytes are the same 13-byte answer sent twice back to back.
    TFrameBytes Twice = ModelAnswer(5);
    Twice.insert(Twice.end(), Twice.begin(), Twice.end());
    EXPECT_EQ(Raw.Receive(Twice.size(), 1000ms), Twice);
    // No third copy arrives.
    EXPECT_TRUE(Raw.ReceiveOnce(200ms).empty());
    EXPECT_TRUE(Sim->WaitForLine("fault: answer to request 1 sent twice", LINE_TIMEOUT));
}

TEST_F(G700Sim, DribbleSendsTheAnswerOneByteAtATime) {
    // The answer comes out one byte at a time, 60 ms apart.
    StartWithoutClient({"--dribble", "60"});
    TRawClient Raw(Sim->Port());
    const auto Sent = steady_clock::now();
    Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
    const TFrameBytes Whole = ModelAnswer(1);
    TFrameBytes Joined;
    while (Joined.size() < Whole.size() && Since(Sent) < 3000ms) {
        const TFrameBytes Piece = Raw.ReceiveOnce(1000ms);
        // Each arrival holds at most one byte; a timeout can give an empty one.
        EXPECT_LE(Piece.size(), 1u);
        Joined.insert(Joined.end(), Piece.begin(), Piece.end());
    }
    EXPECT_EQ(Joined, Whole);
    // 13 bytes with 60 ms between neighbours take at least 12 × 60 = 720 ms.
    EXPECT_GE(Since(Sent), 12 * 60ms);
    EXPECT_TRUE(Sim->WaitForLine("fault: answer to request 1 dribbled, 13 bytes 60 ms apart",
                                 LINE_TIMEOUT));
}

// Answers that look right but belong to another transaction, another unit or another protocol.
TEST_F(G700Sim, MisaddressedAnswers) {
    const TControllerSetup& Two = Preset(2);
    // The model answer as unit 2 would give it, under transaction 1: unit byte 2 and unit 2's
    // model and version. A read answered as another unit therefore carries that unit's values.
    const TFrameBytes FromUnitTwo{0,
                                  1,
                                  0,
                                  0,
                                  0,
                                  7,
                                  2,
                                  3,
                                  4,
                                  static_cast<std::uint8_t>(Two.ControllerType >> 8),
                                  static_cast<std::uint8_t>(Two.ControllerType),
                                  static_cast<std::uint8_t>(Two.FirmwareVersion >> 8),
                                  static_cast<std::uint8_t>(Two.FirmwareVersion)};
    // High byte 0x80 with low byte 1 makes transaction 0x8001, which is the 32769 in the log.
    TFrameBytes OtherId = ModelAnswer(1);
    OtherId[0] = 0x80;
    TFrameBytes OtherProtocol = ModelAnswer(1);
    // Byte 3 is the protocol's low byte, so the protocol identifier becomes 1.
    OtherProtocol[3] = 1;
    const struct {
        const char* Flag;
        TFrameBytes Expected;
        const char* Logged;
    } Cases[] = {
        {"--other-id-every", OtherId, "with transaction identifier 32769"},
        {"--other-unit-every", FromUnitTwo, "as unit 2"},
        {"--other-protocol-every", OtherProtocol, "with protocol identifier 1"},
    };
    for (const auto& Case : Cases) {
        // A local process shadowing the fixture's Sim, one for each flag. The value 2 alters every
        // second answer, so request 7 comes back normally and the request after it comes back
        // altered.
        TG700SimProcess Sim(SIM, {Case.Flag, "2"});
        TRawClient Raw(Sim.Port());
        Raw.Send(Request(7, 1, 3, REG_CONTROLLER_TYPE, 2));
        EXPECT_EQ(Raw.Receive(13, 1000ms), ModelAnswer(7)) << Case.Flag;
        Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
        EXPECT_EQ(Raw.Receive(13, 1000ms), Case.Expected) << Case.Flag;
        EXPECT_TRUE(Sim.WaitForLine(Case.Logged, LINE_TIMEOUT)) << Case.Flag;
    }
}

// A write answered as another unit is still acted on by the unit it was sent to.
TEST_F(G700Sim, WriteAnsweredAsAnotherUnitSwitchesItsOwnUnit) {
    // Every answer comes back as from unit 2.
    StartWithoutClient({"--other-unit-every", "1"});
    {
        TRawClient Raw(Sim->Port());
        Raw.Send(Request(3, 1, 6, REG_COMMAND, CMD_LIGHT1));
        // A function-6 answer echoes the request, so the expected frame is the same request with
        // the unit byte changed to 2.
        TFrameBytes Echo = Request(3, 2, 6, REG_COMMAND, CMD_LIGHT1);
        EXPECT_EQ(Raw.Receive(12, 1000ms), Echo);
    }
    // Faults are switched off before the client connects, so its reads give true unit numbers.
    Sim->Signal(SIGUSR1);
    ASSERT_TRUE(Sim->WaitForLine("fault injection switched off", LINE_TIMEOUT));
    Client = std::make_unique<TModbusClient>(Sim->Port());
    // Unit 1 switched its own light, even though the answer named unit 2.
    EXPECT_TRUE(Client->Coil(1, BIT_LIGHT1));
    // Unit 2 is as its preset left it.
    EXPECT_EQ(Client->Coil(2, BIT_LIGHT1), Preset(2).Light1On);
}

TEST_F(G700Sim, DropChanceDropsAtRandomTheSameWayForTheSameSeed) {
    std::vector<std::vector<bool>> Runs;
    for (const char* Seed : {"7", "7"}) {
        // Declared before Modbus, so the client is destroyed and its connection closed before the
        // process stops.
        TG700SimProcess Sim(SIM, {"--drop-chance", "50", "--seed", Seed});
        // A 150 ms timeout keeps sixteen requests, about half of them unanswered, short.
        TModbusClient Modbus(Sim.Port(), 150ms);
        std::vector<bool> Answered;
        for (int Request = 0; Request < 16; ++Request) {
            std::uint16_t Reg;
            // True when the read was answered with its one register.
            Answered.push_back(modbus_read_registers(Modbus.On(1), REG_CONTROLLER_TYPE, 1, &Reg) ==
                               1);
        }
        Runs.push_back(Answered);
        EXPECT_TRUE(Sim.WaitForLine("answers dropped at random, 50 %", LINE_TIMEOUT));
    }
    // The pattern must be mixed, neither all answered nor all dropped, and identical in both runs
    // with seed 7.
    const auto Count = std::count(Runs[0].begin(), Runs[0].end(), true);
    EXPECT_GT(Count, 0);
    EXPECT_LT(Count, 16);
    EXPECT_EQ(Runs[0], Runs[1]);
}

TEST_F(G700Sim, Sigusr1SwitchesTheFaultsOffAndSendsWhatWasHeldBack) {
    // Request 1's answer is held 5 s by the delay, and request 2 falls under the stall after the
    // first request.
    StartWithoutClient({"--stall-after", "1", "--garbage", "3", "--delay", "5000"});
    TRawClient Raw(Sim->Port());
    Raw.Send(Request(1, 1, 3, REG_CONTROLLER_TYPE, 2));
    Raw.Send(Request(2, 1, 3, REG_CONTROLLER_TYPE, 2));
    // Nothing arrives in 300 ms, while the 5 s delay is still running.
    EXPECT_TRUE(Raw.ReceiveOnce(300ms).empty());
    const auto Off = steady_clock::now();
    Sim->Signal(SIGUSR1);
    // The held answer goes out at once with the three garbage bytes chosen when it was held.
    // Request 2 is still not answered, since the next bytes are request 3's plain answer.
    TFrameBytes HeldBack = GarbageBytes(3);
    const TFrameBytes First = ModelAnswer(1);
    HeldBack.insert(HeldBack.end(), First.begin(), First.end());
    EXPECT_EQ(Raw.Receive(HeldBack.size(), 1000ms), HeldBack);
    // The held answer came out well before its 5 s delay would have ended.
    EXPECT_LT(Since(Off), 1000ms);
    ASSERT_TRUE(Sim->WaitForLine("fault injection switched off", LINE_TIMEOUT));
    // With faults off, request 3 comes back plain: no garbage, no delay, no stall.
    Raw.Send(Request(3, 1, 3, REG_CONTROLLER_TYPE, 2));
    EXPECT_EQ(Raw.Receive(13, 1000ms), ModelAnswer(3));
}

TEST_F(G700Sim, LogServedNamesEveryValueOfEveryReadAnswer) {
    // Every answered read is logged with all of its values.
    Start({"--log-served"});
    // The log line gives the first register as 100 and then the two values in order.
    Client->Registers(1, REG_CONTROLLER_TYPE, 2);
    // Coils 40 to 47 are logged as eight digits, coil 40 first.
    Client->Coils(2, 40, 8);
    // The write is not a read, so it adds no "served" line.
    Client->Write(1, REG_COMMAND, CMD_VENT);
    const TControllerSetup& One = Preset(1);
    EXPECT_TRUE(
        Sim->WaitForLine("served unit 1 registers 100: " + std::to_string(One.ControllerType) +
                             " " + std::to_string(One.FirmwareVersion),
                         LINE_TIMEOUT));
    // Unit 2: light 1 (42) and the vent (47) on.
    EXPECT_TRUE(Sim->WaitForLine("served unit 2 coils 40: 00100001", LINE_TIMEOUT));
    // Stopping first makes Lines() hold all of the output before counting.
    Sim->Stop(SIGTERM, 3000ms);
    EXPECT_EQ(std::count_if(
                  Sim->Lines().begin(), Sim->Lines().end(),
                  [](const std::string& Line) { return Line.find("served") != std::string::npos; }),
              2);
}

// --- The model, in-process ------------------------------------------------------------------

TSimTime ModelMinutes(int Minutes, int Seconds = 0) {
    // Model time in milliseconds, with the real-time part left at its default. For example
    // ModelMinutes(59, 59) is 3599000 ms.
    return {{}, (Minutes * 60 + Seconds) * 1000LL};
}

class G700SimModel : public ::testing::Test {
protected:
    // A unit from its preset, with the given edit delay and a log sink that discards every line.
    TSimController Make(int Unit, std::int64_t EditDelayMs = 300) {
        return TSimController(Preset(Unit), EditDelayMs, [](const std::string&) {});
    }
};

// Where the room's heat balance puts it Minutes after it left From with the element on (or off)
// all along: the closed form of the balance, in tenths of a degree.
double Balance(const TControllerSetup& S, double From, bool ElementOn, double Minutes) {
    // Loss is the share lost each minute. With the element on, the room settles where heating and
    // loss balance, at ambient + HeaterRate / Loss; with it off, it settles at ambient. For
    // example a loss of 0.05 with a rate of 5 tenths a minute settles 100 tenths above ambient,
    // and from there the distance shrinks by e^(-Loss × Minutes).
    const double Loss = S.HeatLossPerMille / 1000.0;
    const double Settles = S.TempAmbient + (ElementOn ? S.HeaterRate / Loss : 0.0);
    return Settles + (From - Settles) * std::exp(-Loss * Minutes);
}

// A unit as it is fitted, from 20.0 °C with the heater on toward Setpoint.
TControllerSetup FromRoomTemperature(int Unit, int Setpoint) {
    // Starts at 200 tenths, which is 20.0 degrees, with the heater on and the timer at 0.
    TControllerSetup S = Preset(Unit);
    S.TempStart = 200;
    S.TempSet = Setpoint;
    S.HeaterOn = true;
    // 480 minutes keeps the work time from ending within the test's 90 minutes.
    S.WorkTimeSet = 480;
    S.WorkTimerStart = 0;
    return S;
}

TEST_F(G700SimModel, EachRoomHeatsFastFirstSlowerNearTheTopAndHoldsAtTheSetpoint) {
    // Each of the four units in turn, each with its own loss and heating rate.
    for (int Num = FIRST_UNIT; Num < FIRST_UNIT + UNIT_COUNT; ++Num) {
        SCOPED_TRACE("unit " + std::to_string(Num));
        const TControllerSetup S = FromRoomTemperature(Num, 800);
        TSimController Unit(S, 300, [](const std::string&) {});
        int Reached = 0;
        std::vector<int> Temps{S.TempStart};
        for (int Minute = 1; Minute <= 90; ++Minute) {
            // Advanced one model minute at a time, with the real-time part left at its default.
            Unit.AdvanceTo(ModelMinutes(Minute));
            const int Temp = Unit.ReadREG(REG_TEMP_ACT);
            Temps.push_back(Temp);
            // Reached keeps the first minute at or above the setpoint.
            if (Reached == 0 && Temp >= S.TempSet) {
                Reached = Minute;
            }
            if (Reached == 0) {
                // Before the setpoint the room follows the closed form within one tenth;
                // afterwards it holds the setpoint exactly.
                EXPECT_NEAR(Temp, Balance(S, S.TempStart, true, Minute), 1.0) << Minute;
            } else {
                EXPECT_EQ(Temp, S.TempSet) << Minute;
            }
        }
        // The first ten minutes gain more than the next ten.
        EXPECT_GT(Temps[10] - Temps[0], Temps[20] - Temps[10]);
        // 20 to 80 °C takes a sauna's time, different in each room.
        EXPECT_GE(Reached, 25);
        EXPECT_LE(Reached, 60);
        // The work timer counts whole minutes, so after 90 model minutes it reads 90.
        EXPECT_EQ(Unit.ReadREG(REG_WORK_TIMER), 90);
    }
}

TEST_F(G700SimModel, HeaterGoesOffExactlyAtTheSetWorkTime) {
    TSimController Unit = Make(4); // work time 60 min
    // The heater goes on at time zero, so the work timer starts there.
    Unit.WriteREG(REG_COMMAND, CMD_HEATER, {});
    Unit.AdvanceTo(ModelMinutes(59, 59));
    EXPECT_TRUE(Unit.ReadBIT(BIT_HEATER));
    // 59 minutes 59 seconds reads as 59: the timer counts only whole minutes.
    EXPECT_EQ(Unit.ReadREG(REG_WORK_TIMER), 59);
    Unit.AdvanceTo(ModelMinutes(60));
    // At exactly 60:00 the heater is off and the timer has stopped at 60.
    EXPECT_FALSE(Unit.ReadBIT(BIT_HEATER));
    EXPECT_EQ(Unit.ReadREG(REG_WORK_TIMER), 60);
}

TEST_F(G700SimModel, LoweredSetpointCoolsTheRoomWhileTheHeaterStaysOn) {
    TSimController Unit = Make(3); // 101.2 °C heating toward 110.0 °C
    // 1005 is below the room's 1012, so the element stops although the heater output stays on.
    Unit.WriteREG(REG_EDIT_VALUE, 1005, {});
    Unit.WriteREG(REG_COMMAND, CMD_STORE_TEMP, {});
    Unit.AdvanceTo(ModelMinutes(0, 30));
    // After half a minute the room follows the element-off balance from 1012, truncated to a whole
    // tenth.
    EXPECT_EQ(Unit.ReadREG(REG_TEMP_ACT), static_cast<int>(Balance(Preset(3), 1012, false, 0.5)));
    Unit.AdvanceTo(ModelMinutes(30));
    // After 30 minutes the room holds the lowered setpoint, with the heater output still on.
    EXPECT_EQ(Unit.ReadREG(REG_TEMP_ACT), 1005);
    EXPECT_TRUE(Unit.ReadBIT(BIT_HEATER));
}

TEST_F(G700SimModel, RoomCoolsSlowerAsItNearsAmbientAndNoFurther) {
    TSimController Unit = Make(2); // 65.5 °C, heater off, ambient 22.0 °C
    Unit.AdvanceTo(ModelMinutes(10));
    const int After10 = Unit.ReadREG(REG_TEMP_ACT);
    // After ten minutes the room is within one tenth of the closed form.
    EXPECT_NEAR(After10, Balance(Preset(2), 655, false, 10), 1.0);
    Unit.AdvanceTo(ModelMinutes(20));
    // The second ten minutes lose less than the first ten, because the room cools more slowly as
    // it nears ambient.
    EXPECT_LT(After10 - Unit.ReadREG(REG_TEMP_ACT), 655 - After10);
    Unit.AdvanceTo(ModelMinutes(500));
    // After 500 minutes the room sits at ambient, 22.0 degrees, and goes no lower.
    EXPECT_EQ(Unit.ReadREG(REG_TEMP_ACT), 220);
}

TEST_F(G700SimModel, EditDelayRunsOnRealTimeWhateverTheModelClock) {
    TSimController Unit = Make(1, 300);
    // The command comes at 1000 ms of real time, with model time 0.
    Unit.WriteREG(REG_COMMAND, CMD_EDIT_TIME, {1000ms, 0});
    // Ten model hours have passed, but only 299 ms of real time, so the block must still be empty.
    Unit.AdvanceTo({1299ms, 10LL * 3600 * 1000});
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_VALUE), 0);
    // At 300 ms of real time the block is loaded.
    Unit.AdvanceTo({1300ms, 10LL * 3600 * 1000});
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_VALUE), Preset(1).WorkTimeSet);
}

// Kept while loading, the block reads what the last load put there until the delay has passed.
TEST_F(G700SimModel, AKeptEditBlockHoldsTheLastLoadUntilTheNextFills) {
    // The last argument keeps the block while a load is running.
    TSimController Unit(
        Preset(1), 300, [](const std::string&) {}, true);
    Unit.WriteREG(REG_COMMAND, CMD_EDIT_TEMP, {1000ms, 0});
    Unit.AdvanceTo({1300ms, 0});
    // The second load starts 700 ms after the first one has filled the block.
    Unit.WriteREG(REG_COMMAND, CMD_EDIT_TIME, {2000ms, 0});
    Unit.AdvanceTo({2299ms, 0});
    // While the work-time load is still running, the block still reads the temperature's value and
    // limits.
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_VALUE), Preset(1).TempSet);
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_MAX), Preset(1).TempMax);
    Unit.AdvanceTo({2300ms, 0});
    // At 2300 ms the work-time load has filled the block with its own value and limits.
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_VALUE), Preset(1).WorkTimeSet);
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_MAX), Preset(1).WorkTimeMax);
}

// The delay is counted in the clock's full precision: a command taken 0.9 ms into a
// millisecond does not load the block 0.9 ms early.
TEST_F(G700SimModel, EditBlockNeverLoadsBeforeItsDelayHasPassed) {
    using std::chrono::microseconds;
    TSimController Unit = Make(2, 300);
    // The command comes at 1000.900 ms of real time. Rounding that to 1000 ms would load the block
    // at 1300.000, 0.9 ms early.
    Unit.WriteREG(REG_COMMAND, CMD_EDIT_TEMP, {microseconds(1000900), 0});
    Unit.AdvanceTo({microseconds(1300899), 0});
    // Still 0 one microsecond before the 300 ms delay has passed; the preset setpoint is nonzero,
    // so 0 means not loaded.
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_VALUE), 0);
    Unit.AdvanceTo({microseconds(1300900), 0});
    // Loaded at exactly 300 ms after the command.
    EXPECT_EQ(Unit.ReadREG(REG_EDIT_VALUE), Preset(2).TempSet);
}
} // namespace
