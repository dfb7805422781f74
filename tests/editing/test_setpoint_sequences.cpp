// Random operator sequences on the setpoint pages, against four controllers that model the edit
// block (a load takes its time and, mostly, the block keeps its last contents meanwhile; the two
// setpoints often hold the same number) behind the scripted gateway, whose pace is drawn per
// sequence anywhere up to just under the read deadline, with jitter; some peers drop answers or
// refuse reads of the block. Whatever the clicks, keys, page and sauna changes, link stops,
// starts and dropped connections, each controller ends with only setpoints the operator stored
// there, within the limits it gives them, holding the last store its page showed as done or one
// asked for since; no store command follows anything but its own value; a page takes edits only
// within its controller's limits; every store taken goes out; every opening ends within a bound
// of transactions, and on a healthy link every opening the operator waited for loads. The
// sequences come from a fixed seed; a failing one is printed as a list of actions and kept as a
// row of the table below.
#include "SetpointOperator.h"

#include <rapidcheck.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t TEMP_SET = 14;
constexpr std::int32_t WORK_TIME_SET = 55;
constexpr int MAX_ACTIONS = 30;
constexpr int MAX_EPISODES = 4;

// Just under the port's read deadline of 1000 ms.
constexpr int LATEST_ANSWER_MS = 990;

// How the controllers behave in one run, and what the operator does.
struct TRun {
    std::int64_t LoadDelayMs = 0;
    // Answers come PaceMs late, give or take JitterMs, never past LATEST_ANSWER_MS; DropPercent
    // of them never come, and RefusePercent of the reads of an edit block are refused.
    int PaceMs = 0;
    int JitterMs = 0;
    int DropPercent = 0;
    int RefusePercent = 0;
    unsigned AnswerSeed = 1;
    bool KeepOldBlock = true;
    // The setpoints of units 1 to 4 at the start: temperature, work time.
    std::vector<std::pair<std::int32_t, std::int32_t>> Setpoints;
    std::vector<TOperatorAction> Actions;
};

std::ostream& operator<<(std::ostream& Out, const TRun& Run) {
    Out << "load " << Run.LoadDelayMs << " ms, answers " << Run.PaceMs << " ms late (jitter "
        << Run.JitterMs << "), " << Run.DropPercent << " % dropped, " << Run.RefusePercent
        << " % of block reads refused (seed " << Run.AnswerSeed << ")"
        << (Run.KeepOldBlock ? ", old block kept while loading" : ", zeros while loading")
        << ", setpoints";
    for (const auto& [temp, time] : Run.Setpoints) {
        Out << ' ' << temp << '/' << time;
    }
    return Out << ", actions " << Run.Actions;
}

// A link that answers everything, and neither the operator nor the gateway cuts.
bool Healthy(const TRun& Run) {
    return Run.DropPercent == 0 && Run.RefusePercent == 0 &&
           std::none_of(Run.Actions.begin(), Run.Actions.end(), [](const TOperatorAction& A) {
               return A.Act == ACT_LINK || A.Act == ACT_DROP;
           });
}

// What went wrong in Run, in words; empty when nothing did.
std::vector<std::string> Play(const TRun& Run) {
    auto random = std::make_shared<std::mt19937>(Run.AnswerSeed);
    const auto percent = [random] { return std::uniform_int_distribution<int>(1, 100)(*random); };
    SetpointOperator op([&Run, random, percent](ControllerBus& Bus) {
        Bus.EditDelayMs = Run.LoadDelayMs;
        Bus.KeepOldBlock = Run.KeepOldBlock;
        Bus.AnswerDelayMs = [&Run, random, percent](const QByteArray&) -> std::int64_t {
            if (percent() <= Run.DropPercent) {
                return -1;
            }
            const int jitter =
                std::uniform_int_distribution<int>(-Run.JitterMs, Run.JitterMs)(*random);
            return std::clamp(Run.PaceMs + jitter, 0, LATEST_ANSWER_MS);
        };
        Bus.RefuseBlockRead = [&Run, percent] { return percent() <= Run.RefusePercent; };
        for (std::size_t unit = 0; unit < Run.Setpoints.size(); ++unit) {
            const int num = static_cast<int>(unit) + 1;
            Bus.Unit(num).WriteTableREG(TEMP_SET, Run.Setpoints[unit].first);
            Bus.Unit(num).WriteTableREG(WORK_TIME_SET, Run.Setpoints[unit].second);
        }
    });
    op.Run(Run.Actions);
    op.Settle();
    return Healthy(Run) ? op.ViolationsOnAHealthyLink() : op.Violations();
}

rc::Gen<TOperatorAction> Plain(TOperatorAct Act) {
    return rc::gen::just(TOperatorAction{Act});
}

rc::Gen<TOperatorAction> With(TOperatorAct Act, int Min, int Max) {
    return rc::gen::map(rc::gen::inRange(Min, Max + 1), [Act](int Arg) {
        return TOperatorAction{Act, Arg};
    });
}

rc::Gen<TOperatorAction> AnOpening() {
    using namespace rc;
    return gen::weightedOneOf<TOperatorAction>({{3, Plain(ACT_OPEN_TEMP)},
                                                {3, Plain(ACT_OPEN_TIME)},
                                                {1, Plain(ACT_KEY_TEMP)},
                                                {1, Plain(ACT_KEY_TIME)},
                                                {1, Plain(ACT_DIGITS)}});
}

rc::Gen<TOperatorAction> AnEdit() {
    using namespace rc;
    return gen::weightedOneOf<TOperatorAction>({{3, Plain(ACT_UP)},
                                                {2, Plain(ACT_DOWN)},
                                                {1, Plain(ACT_KEY_UP)},
                                                {1, Plain(ACT_KEY_DOWN)},
                                                {1, With(ACT_DRAG, 0, 230)}});
}

rc::Gen<TOperatorAction> AStore() {
    using namespace rc;
    return gen::weightedOneOf<TOperatorAction>({{2, Plain(ACT_STORE)}, {1, Plain(ACT_ENTER)}});
}

rc::Gen<TOperatorAction> AnyAction() {
    using namespace rc;
    return gen::weightedOneOf<TOperatorAction>({
        {3, AnOpening()},
        {1, Plain(ACT_MAIN)},
        {3, AnEdit()},
        {3, AStore()},
        {2, With(ACT_SAUNA, 1, 4)},
        {1, Plain(ACT_LINK)},
        {1, Plain(ACT_DROP)},
        {3, With(ACT_WAIT, 0, 3)},
        {2, With(ACT_WAIT, 4, 40)},
        {2, Plain(ACT_WAIT_PAGE)},
    });
}

// What an operator tends to do: open a page, mostly wait for it, edit, store, and then anything
// at once or a little later.
rc::Gen<std::vector<TOperatorAction>> AnEpisode() {
    using namespace rc;
    const auto some = [](int Max, const Gen<TOperatorAction>& Each) {
        return gen::mapcat(gen::inRange(0, Max + 1), [Each](int Count) {
            return gen::container<std::vector<TOperatorAction>>(static_cast<std::size_t>(Count),
                                                                Each);
        });
    };
    return gen::map(gen::tuple(AnOpening(),
                               gen::weightedOneOf<std::vector<TOperatorAction>>(
                                   {{4, gen::just(std::vector<TOperatorAction>{{ACT_WAIT_PAGE}})},
                                    {1, gen::just(std::vector<TOperatorAction>{})}}),
                               some(3, AnEdit()), some(2, AStore()), some(3, AnyAction())),
                    [](const auto& Parts) {
                        std::vector<TOperatorAction> actions{std::get<0>(Parts)};
                        for (const auto* part : {&std::get<1>(Parts), &std::get<2>(Parts),
                                                 &std::get<3>(Parts), &std::get<4>(Parts)}) {
                            actions.insert(actions.end(), part->begin(), part->end());
                        }
                        return actions;
                    });
}

// Episodes one after another, up to MAX_ACTIONS actions in all.
rc::Gen<std::vector<TOperatorAction>> Actions() {
    using namespace rc;
    return gen::map(
        gen::mapcat(gen::inRange(1, MAX_EPISODES + 1),
                    [](int Count) {
                        return gen::container<std::vector<std::vector<TOperatorAction>>>(
                            static_cast<std::size_t>(Count), AnEpisode());
                    }),
        [](const std::vector<std::vector<TOperatorAction>>& Episodes) {
            std::vector<TOperatorAction> actions;
            for (const auto& episode : Episodes) {
                actions.insert(actions.end(), episode.begin(), episode.end());
            }
            actions.resize(std::min<std::size_t>(actions.size(), MAX_ACTIONS));
            return actions;
        });
}

rc::Gen<std::int32_t> ATemperature() {
    using namespace rc;
    return gen::weightedOneOf<std::int32_t>(
        {{2, gen::just<std::int32_t>(800)},
         {1, gen::just<std::int32_t>(0)},
         {2, gen::map(gen::inRange(40, 111), [](int D) { return D * 10; })}});
}

// Often the same number for both, as on a new or reset controller (0) or at 60 degrees and ten
// hours (600).
rc::Gen<std::pair<std::int32_t, std::int32_t>> Setpoints() {
    using namespace rc;
    const auto same = [](std::int32_t Val) { return std::make_pair(Val, Val); };
    return gen::weightedOneOf<std::pair<std::int32_t, std::int32_t>>(
        {{2, gen::map(gen::element<std::int32_t>(0, 600, 400, 500), same)},
         {2, gen::pair(ATemperature(),
                       gen::weightedOneOf<std::int32_t>(
                           {{2, gen::just<std::int32_t>(120)},
                            {1, gen::just<std::int32_t>(0)},
                            {2, gen::map(gen::inRange(3, 64), [](int M) { return M * 10; })}}))}});
}

rc::Gen<TRun> ARun() {
    using namespace rc;
    return gen::build<TRun>(
        gen::set(&TRun::LoadDelayMs,
                 gen::weightedOneOf<std::int64_t>(
                     {{1, gen::just<std::int64_t>(0)},
                      {4, gen::map(gen::inRange(3, 16),
                                   [](int T) { return static_cast<std::int64_t>(T) * 100; })},
                      {1, gen::map(gen::inRange(0, 31),
                                   [](int T) { return static_cast<std::int64_t>(T) * 100; })}})),
        gen::set(&TRun::PaceMs,
                 gen::weightedOneOf<int>({{1, gen::just(0)},
                                          {2, gen::inRange(0, LATEST_ANSWER_MS + 1)},
                                          {1, gen::inRange(850, LATEST_ANSWER_MS + 1)}})),
        gen::set(&TRun::JitterMs, gen::element(0, 100)),
        gen::set(&TRun::DropPercent, gen::element(0, 0, 0, 3, 8)),
        gen::set(&TRun::RefusePercent, gen::element(0, 0, 0, 10, 100)),
        gen::set(&TRun::AnswerSeed, gen::inRange(1u, 100000u)),
        gen::set(&TRun::KeepOldBlock,
                 gen::weightedOneOf<bool>({{3, gen::just(true)}, {1, gen::just(false)}})),
        gen::set(
            &TRun::Setpoints,
            gen::container<std::vector<std::pair<std::int32_t, std::int32_t>>>(4, Setpoints())),
        gen::set(&TRun::Actions, Actions()));
}

TEST(SetpointSequences, LeaveEachControllerWithOnlyWhatItsPageStored) {
    rc::detail::TestParams params;
    params.seed = 20261210;
    params.maxSuccess = 150;
    rc::detail::TestMetadata metadata;
    metadata.id = metadata.description = "SetpointSequences";
    const auto result = rc::detail::checkTestable(
        [] {
            const TRun run = *ARun();
            const std::vector<std::string> found = Play(run);
            for (const std::string& line : found) {
                RC_LOG() << line << '\n';
            }
            RC_ASSERT(found.empty());
        },
        metadata, params);
    if (!result.template is<rc::detail::SuccessResult>()) {
        std::ostringstream message;
        rc::detail::printResultMessage(result, message);
        FAIL() << message.str();
    }
}

// Sequences the property found against earlier panels, each a row: a load between a store's
// value and its command (the work time stored as the temperature's 80 degrees), a page opened
// again after its store, a bar that moved while its page was loading, a store ended after its
// opening that left the next opening "storing", and a page that took the other setpoint's block.
const std::vector<std::pair<std::int32_t, std::int32_t>> FOUND_SETPOINTS{
    {400, 30}, {400, 120}, {800, 120}, {400, 120}};

class FoundSequence : public ::testing::TestWithParam<TRun> {};

TEST_P(FoundSequence, LeavesEachControllerWithOnlyWhatItsPageStored) {
    EXPECT_EQ(Play(GetParam()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FoundSequence,
    ::testing::Values(
        TRun{.LoadDelayMs = 0,
             .PaceMs = 150,
             .JitterMs = 150,
             .AnswerSeed = 1,
             .KeepOldBlock = false,
             .Setpoints = std::vector<std::pair<std::int32_t, std::int32_t>>{{800, 120},
                                                                             {400, 30},
                                                                             {400, 0},
                                                                             {0, 0}},
             .Actions = {{ACT_WAIT, 0},
                         {ACT_ENTER},
                         {ACT_SAUNA, 1},
                         {ACT_OPEN_TIME},
                         {ACT_WAIT_PAGE},
                         {ACT_STORE},
                         {ACT_WAIT, 4},
                         {ACT_OPEN_TEMP},
                         {ACT_DOWN},
                         {ACT_OPEN_TEMP}}},
        TRun{.LoadDelayMs = 300,
             .PaceMs = 150,
             .JitterMs = 150,
             .AnswerSeed = 1,
             .KeepOldBlock = false,
             .Setpoints = FOUND_SETPOINTS,
             .Actions =
                 {{ACT_KEY_TIME}, {ACT_WAIT_PAGE}, {ACT_ENTER}, {ACT_OPEN_TIME}, {ACT_WAIT_PAGE}}},
        TRun{.LoadDelayMs = 800,
             .PaceMs = 450,
             .JitterMs = 450,
             .AnswerSeed = 1,
             .KeepOldBlock = false,
             .Setpoints = std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 120},
                                                                             {800, 120},
                                                                             {400, 30},
                                                                             {800, 0}},
             .Actions = {{ACT_WAIT, 0}, {ACT_OPEN_TIME}, {ACT_DRAG, 0}}},
        TRun{.LoadDelayMs = 300,
             .PaceMs = 150,
             .JitterMs = 150,
             .AnswerSeed = 1,
             .KeepOldBlock = false,
             .Setpoints = FOUND_SETPOINTS,
             .Actions = {{ACT_KEY_TIME},
                         {ACT_WAIT_PAGE},
                         {ACT_ENTER},
                         {ACT_OPEN_TIME},
                         {ACT_WAIT_PAGE},
                         {ACT_ENTER}}},
        // Both setpoints the same number on every sauna, and the old block kept while loading:
        // the work-time page took the temperature's block.
        TRun{.LoadDelayMs = 400,
             .PaceMs = 0,
             .JitterMs = 100,
             .DropPercent = 3,
             .AnswerSeed = 1,
             .KeepOldBlock = true,
             .Setpoints = std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0},
                                                                             {400, 400},
                                                                             {500, 500},
                                                                             {600, 600}},
             .Actions = {{ACT_KEY_TEMP}, {ACT_WAIT_PAGE}, {ACT_KEY_TIME}, {ACT_WAIT_PAGE}}}),
    [](const auto& info) { return "Found" + std::to_string(info.index + 1); });

} // namespace
