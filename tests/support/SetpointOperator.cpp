/*
 * Drives the real window as SetpointOperator. Do turns each act into a click or a key. After every
 * act and every tick, Look checks the page shown: it narrows FMayHold to the shown value when the
 * page has no caption, follows the newest opening against its transaction bound, and checks the
 * limits shown. Store records the shown value as asked for before the press. Settle runs ticks
 * until the edit traffic stops, and Violations then compares the bus registers and the recorded
 * wire requests against these records.
 */
#include "SetpointOperator.h"

#include "TScrollBar.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

// Modbus function codes: 6 writes a single register and 3 reads registers.
constexpr std::uint8_t WRITE_REGISTER = 6;
constexpr std::uint8_t READ_REGISTERS = 3;
// Register numbers: 2 takes command words, 14 and 55 hold the temperature and work-time setpoints,
// and 102 holds the edit value. Command words 230 to 331 count as edit-block commands, and of
// these 330 and 331 store the temperature and the work time.
constexpr std::int32_t COMMAND = 2;
constexpr std::int32_t TEMP_SET = 14;
constexpr std::int32_t WORK_TIME_SET = 55;
constexpr std::int32_t EDIT_VALUE = 102;
constexpr std::int32_t EDIT_TEMP = 230;
constexpr std::int32_t STORE_TEMP = 330;
constexpr std::int32_t STORE_TIME = 331;

// Captions a setpoint page shows while loading, after a failed load and while storing; they are
// compared as whole strings.
const QString LOADING = QStringLiteral("Wczytywanie nastawy...");
const QString FAILED = QStringLiteral("Nie udało się wczytać nastawy");
const QString STORING = QStringLiteral("Zapisywanie...");

// Ticks without a load or a store on the wire after which the edit blocks count as left alone:
// longer than the round of the slot table between two reads of a load.
constexpr int QUIET_TICKS = 200;
// Settle gives up after this many ticks even if the wire never goes quiet.
constexpr int SETTLE_TICKS = 4000;
// As long as an operator waits for a page.
constexpr int PAGE_WAIT_TICKS = 100;

// These names match how a table row writes each act; "?" is returned for a value outside the enum.
const char* ActName(TOperatorAct Act) {
    switch (Act) {
    case ACT_OPEN_TEMP:
        return "OpenTemp";
    case ACT_OPEN_TIME:
        return "OpenTime";
    case ACT_KEY_TEMP:
        return "KeyF2";
    case ACT_KEY_TIME:
        return "KeyF3";
    case ACT_DIGITS:
        return "Digits";
    case ACT_MAIN:
        return "Main";
    case ACT_UP:
        return "Up";
    case ACT_DOWN:
        return "Down";
    case ACT_KEY_UP:
        return "KeyUp";
    case ACT_KEY_DOWN:
        return "KeyDown";
    case ACT_STORE:
        return "Store";
    case ACT_ENTER:
        return "KeyEnter";
    case ACT_DRAG:
        return "Drag";
    case ACT_SAUNA:
        return "Sauna";
    case ACT_LINK:
        return "StopOrStartLink";
    case ACT_DROP:
        return "DropConnection";
    case ACT_WAIT:
        return "Wait";
    case ACT_WAIT_PAGE:
        return "WaitForThePage";
    }
    return "?";
}

// Only these acts print their Arg, so a row reads "Wait 3" but just "Store".
bool HasArg(TOperatorAct Act) {
    return Act == ACT_DRAG || Act == ACT_SAUNA || Act == ACT_WAIT;
}

// An edit-block request on the wire: a load command, the edit value or a store command.
bool IsEditWrite(const TWireRequest& Request) {
    // For example, a write of 331 to register 2 counts, a write of 14 to register 2 does not, and
    // any write to register 102 counts.
    return Request.Function == WRITE_REGISTER &&
           (Request.First == EDIT_VALUE ||
            (Request.First == COMMAND && Request.Word >= EDIT_TEMP && Request.Word <= STORE_TIME));
}

// Acts that may open a setpoint page; Do still checks that one did open before counting it.
bool IsOpening(TOperatorAct Act) {
    return Act == ACT_OPEN_TEMP || Act == ACT_OPEN_TIME || Act == ACT_KEY_TEMP ||
           Act == ACT_KEY_TIME || Act == ACT_DIGITS;
}

// A setpoint's limits as its page writes them.
QString LimitText(bool Temp, std::int32_t Val) {
    // Temperatures are in tenths, so 950 prints as 95 (and 955 too, by integer division); work
    // time is in minutes, so 90 prints as 01:30.
    return Temp ? QString::number(Val / 10) : QString::asprintf("%02d:%02d", Val / 60, Val % 60);
}

// Adds reads that start at the edit value, so Settle also counts a load's reads as edit traffic.
bool IsEditRequest(const TWireRequest& Request) {
    return IsEditWrite(Request) ||
           (Request.Function == READ_REGISTERS && Request.First == EDIT_VALUE);
}

} // namespace

std::ostream& operator<<(std::ostream& Out, const TOperatorAction& Action) {
    Out << ActName(Action.Act);
    if (HasArg(Action.Act)) {
        Out << ' ' << Action.Arg;
    }
    return Out;
}

// Prints a row such as {Sauna 2, Store, Wait 3}.
std::ostream& operator<<(std::ostream& Out, const std::vector<TOperatorAction>& Actions) {
    Out << '{';
    for (std::size_t k = 0; k < Actions.size(); ++k) {
        Out << (k == 0 ? "" : ", ") << Actions[k];
    }
    return Out << '}';
}

// Setup runs before the bus starts serving the fake client, so the first poll already sees the
// controllers as shaped.
SetpointOperator::SetpointOperator(const std::function<void(ControllerBus& Bus)>& Setup) {
    if (Setup) {
        Setup(Bus);
    }
    Bus.Serve(*Link.Rig.Fake);
    // A round of the poll set brings sauna 1 of the bus into the image.
    Link.Rig.Tick(30);
    // Before any act, each unit's setpoints are both what it held at the start and all it may
    // hold.
    for (int unit = 1; unit <= ControllerBus::UNITS; ++unit) {
        for (const TKind kind : {KIND_TEMP, KIND_TIME}) {
            const std::int32_t held =
                Bus.Unit(unit).ReadTableREG(kind == KIND_TEMP ? TEMP_SET : WORK_TIME_SET);
            FInitial[unit - 1][kind] = {held};
            FMayHold[unit - 1][kind] = {held};
        }
    }
    Window.show();
    QApplication::setActiveWindow(&Window);
    // A window that never becomes active is recorded in FSeen rather than thrown, so it shows in
    // Violations.
    if (!QTest::qWaitForWindowActive(&Window)) {
        FSeen.push_back("the window never became active: its keys would do nothing");
    }
}

void SetpointOperator::Click(QWidget* Control) {
    QTest::mouseClick(Control, Qt::LeftButton);
}

void SetpointOperator::Key(Qt::Key Pressed) {
    // Keys go to the focused widget, as a real key press would; with nothing focused, the window
    // takes them.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Window;
    QTest::keyClick(target, Pressed);
}

void SetpointOperator::Do(const TOperatorAction& Action) {
    // kind, shown and mainShown are read before the act, so up, down, store and drag work on the
    // page shown before it, and ACT_DIGITS counts as an opening only if the main page was shown.
    TKind kind = KIND_TEMP;
    const bool shown = SetpointPageShown(kind);
    const bool temp = kind == KIND_TEMP;
    const bool mainShown = Window.TabControl->currentWidget() == Window.TabPanel;
    switch (Action.Act) {
    case ACT_OPEN_TEMP:
        Click(Window.BtSelTabTemp);
        break;
    case ACT_OPEN_TIME:
        Click(Window.BtSelTabTime);
        break;
    case ACT_KEY_TEMP:
        Key(Qt::Key_F2);
        break;
    case ACT_KEY_TIME:
        Key(Qt::Key_F3);
        break;
    case ACT_DIGITS:
        if (Window.TabControl->currentWidget() == Window.TabPanel) {
            Click(Window.Rectangle7LED);
        }
        break;
    case ACT_MAIN:
        Click(Window.BtSelTabMain);
        break;
    case ACT_UP:
    case ACT_DOWN:
        if (shown) {
            const bool up = Action.Act == ACT_UP;
            Click(temp ? (up ? Window.BtSetTempUp : Window.BtSetTempDn)
                       : (up ? Window.BtSetTimeUp : Window.BtSetTimeDn));
        }
        break;
    case ACT_KEY_UP:
        Key(Qt::Key_Up);
        break;
    case ACT_KEY_DOWN:
        Key(Qt::Key_Down);
        break;
    case ACT_STORE:
        if (shown) {
            Store([&] { Click(temp ? Window.BtSetTempWrite : Window.BtSetTimeWrite); });
        }
        break;
    case ACT_ENTER:
        // Enter goes through Store on any page, since Store itself checks for a setpoint page
        // before recording a value.
        Store([&] { Key(Qt::Key_Return); });
        break;
    case ACT_DRAG:
        if (shown) {
            Drag(Action.Arg);
        }
        break;
    case ACT_SAUNA: {
        Click(Window.BtSelTabParam);
        // Arg must be 1 to 4: it picks one of these four buttons, and as FSauna it later indexes
        // the per-sauna arrays.
        QWidget* const buttons[] = {Window.BtSelectSauna1, Window.BtSelectSauna2,
                                    Window.BtSelectSauna3, Window.Button1};
        Click(buttons[Action.Arg - 1]);
        FSauna = Action.Arg;
        break;
    }
    case ACT_LINK:
        // The same button stops a running link or starts a stopped one.
        Click(Window.BtSelTabSettings);
        Click(Window.BtWiFiConnect);
        break;
    case ACT_DROP:
        // The connection closes from the gateway's side, as a dropped link would.
        Link.Rig.Fake->ClosePeer();
        break;
    case ACT_WAIT:
        Tick(Action.Arg);
        break;
    case ACT_WAIT_PAGE:
        // Waits one tick at a time for at most 100 ticks; it ends at once when no setpoint page is
        // shown, since Caption is then empty.
        for (int tick = 0; tick < PAGE_WAIT_TICKS && (Caption() == LOADING || Caption() == STORING);
             ++tick) {
            Tick(1);
        }
        break;
    }
    // BeginOpening reads the kind of the page now shown, so the opening is counted only if a
    // setpoint page shows after the act.
    if (IsOpening(Action.Act) && (Action.Act != ACT_DIGITS || mainShown) &&
        SetpointPageShown(kind)) {
        BeginOpening();
    }
    Look();
}

void SetpointOperator::Run(const std::vector<TOperatorAction>& Actions) {
    for (const TOperatorAction& action : Actions) {
        Do(action);
    }
}

// Look runs after each single tick, so a caption that lasts one tick is still seen.
void SetpointOperator::Tick(int Count) {
    for (int tick = 0; tick < Count; ++tick) {
        Link.Rig.Tick(1);
        Look();
    }
}

// A stop asked for ends at the close of the transaction in flight; the link is started again
// after it.
void SetpointOperator::Settle() {
    Link.TickUntil([this] { return !Window.Port->SocketServerStop(); }, 50);
    // A stopped link is started again only after any pending stop has cleared.
    if (!Window.Port->SocketServerStart()) {
        Do({ACT_LINK});
    }
    std::size_t requests = 0;
    int quiet = 0;
    for (int tick = 0; tick < SETTLE_TICKS && quiet < QUIET_TICKS; ++tick) {
        Tick(1);
        std::size_t edits = 0;
        for (const TWireRequest& request : Link.Requests()) {
            edits += IsEditRequest(request) ? 1 : 0;
        }
        const bool busy = Caption() == LOADING || Caption() == STORING;
        // quiet counts ticks in a row with no new edit request and no loading or storing caption.
        // For example, if the edit count rises from 5 to 6 at some tick, quiet restarts there, and
        // Settle ends 200 ticks later unless SETTLE_TICKS runs out first.
        quiet = edits != requests || busy ? 0 : quiet + 1;
        requests = edits;
    }
}

// Kind is written only when a page is shown, so callers preset it to KIND_TEMP.
bool SetpointOperator::SetpointPageShown(TKind& Kind) const {
    if (Window.TabControl->currentWidget() == Window.TabSetTemp) {
        Kind = KIND_TEMP;
        return true;
    }
    if (Window.TabControl->currentWidget() == Window.TabSetTime) {
        Kind = KIND_TIME;
        return true;
    }
    return false;
}

// Returns an empty string both when no setpoint page is shown and when the page shows no caption;
// Look tells the two apart by checking SetpointPageShown first.
QString SetpointOperator::Caption() const {
    TKind kind = KIND_TEMP;
    if (!SetpointPageShown(kind)) {
        return {};
    }
    const QString name =
        kind == KIND_TEMP ? QStringLiteral("LabSetTempState") : QStringLiteral("LabSetTimeState");
    return Window.findChild<QLabel*>(name)->text();
}

QString SetpointOperator::ValueText() const {
    TKind kind = KIND_TEMP;
    if (!SetpointPageShown(kind)) {
        return {};
    }
    return (kind == KIND_TEMP ? Window.LabSetTemp : Window.LabSetTime)->text();
}

// Converts to register units: a temperature label of 95 gives 950, and a time label of 01:30 gives
// 90. Missing or non-numeric parts count as 0, so a time label of "45" reads as 2700.
std::int32_t SetpointOperator::ShownValue(TKind Kind) const {
    if (Kind == KIND_TEMP) {
        return Window.LabSetTemp->text().toInt() * 10;
    }
    const QStringList parts = Window.LabSetTime->text().split(QLatin1Char(':'));
    return parts.value(0).toInt() * 60 + parts.value(1).toInt();
}

// A storing page still takes edits; only a load in progress or a failed load refuses them.
bool SetpointOperator::TakesEdits() const {
    return Caption() != LOADING && Caption() != FAILED;
}

// What the page shows when store is pressed is what the operator asks to store.
void SetpointOperator::Store(const std::function<void()>& Press) {
    TKind kind = KIND_TEMP;
    if (SetpointPageShown(kind) && TakesEdits()) {
        // The value goes into FAsked and FMayHold before the press, even if the press then starts
        // no store.
        const std::int32_t value = ShownValue(kind);
        FAsked[FSauna - 1][kind].insert(value);
        FMayHold[FSauna - 1][kind].insert(value);
    }
    Press();
    // A store the page took shows as being stored until it ends.
    if (SetpointPageShown(kind) && Caption() == STORING) {
        ++FStoresTaken[FSauna - 1];
        ++FUnitsQueued[FSauna - 1];
    }
}

void SetpointOperator::Drag(int Halves) {
    TKind kind = KIND_TEMP;
    // The result is ignored because Do calls Drag only when a page is shown.
    SetpointPageShown(kind);
    TScrollBar* bar = kind == KIND_TEMP ? Window.ScBarSetTemp : Window.ScBarSetTime;
    const double before = bar->Value();
    const QString caption = Caption();
    // Sets the bar to half of Halves, so 5 gives 2.5. A move counts as a fault only if the page
    // was loading or had failed before the drag; otherwise it is an ordinary edit.
    bar->SetValue(Halves / 2.0);
    if (caption != LOADING && caption != FAILED) {
        return;
    }
    if (bar->Value() != before) {
        std::ostringstream out;
        out << "the bar moved from " << before << " to " << bar->Value() << " while the page said "
            << caption.toStdString();
        FSeen.push_back(out.str());
    }
}

// A page without a caption shows the setpoint its controller holds.
void SetpointOperator::Look() {
    TKind kind = KIND_TEMP;
    // With no caption the label shows the controller's value, so what it may hold collapses to
    // that value until later stores widen it again.
    if (SetpointPageShown(kind) && Caption().isEmpty()) {
        FMayHold[FSauna - 1][kind] = {ShownValue(kind)};
    }
    FollowOpening();
    LimitsShown();
}

void SetpointOperator::BeginOpening() {
    TKind kind = KIND_TEMP;
    SetpointPageShown(kind);
    // A new opening replaces any still running; those are marked as left, so they are never judged
    // as failed.
    for (TOpening& opening : FOpenings) {
        if (!opening.Ended) {
            opening.Ended = opening.Left = true;
        }
    }
    const TSaunaMX& unit = Bus.Unit(FSauna);
    // An opening is ambiguous when the unit's two setpoint registers are equal and no earlier
    // opening on this sauna has loaded.
    const bool anyLoaded = std::any_of(FOpenings.begin(), FOpenings.end(), [this](const auto& O) {
        return O.Unit == FSauna && O.Loaded;
    });
    const std::size_t index = static_cast<std::size_t>(FSauna - 1);
    FOpenings.push_back(
        {.Unit = FSauna,
         .Kind = kind,
         .RequestsAtOpen = Link.Rig.Fake->Written.size(),
         .Bound = OPENING_BOUND + UNIT_AHEAD_BOUND * FUnitsQueued[index],
         .Ambiguous =
             unit.ReadTableREG(TEMP_SET) == unit.ReadTableREG(WORK_TIME_SET) && !anyLoaded});
    // FUnitsQueued never falls, so each opening lengthens the bound of every later one on this
    // sauna.
    ++FUnitsQueued[index];
}

// The opening waited for ends when its page no longer loads; one the operator leaves is no
// longer waited for.
void SetpointOperator::FollowOpening() {
    // Only the newest opening is followed; BeginOpening has already ended the earlier ones.
    if (FOpenings.empty() || FOpenings.back().Ended) {
        return;
    }
    TOpening& opening = FOpenings.back();
    TKind kind = KIND_TEMP;
    if (!SetpointPageShown(kind) || kind != opening.Kind || FSauna != opening.Unit) {
        opening.Ended = opening.Left = true;
        return;
    }
    const QString caption = Caption();
    if (caption != LOADING) {
        opening.Ended = true;
        opening.Loaded = caption != FAILED;
        return;
    }
    // Counts the fake client's writes since the opening; past the bound the opening ends unloaded
    // and a fault is recorded.
    if (Link.Rig.Fake->Written.size() - opening.RequestsAtOpen > opening.Bound) {
        opening.Ended = true;
        FSeen.push_back("an opening on unit " + std::to_string(opening.Unit) + " still loads " +
                        std::to_string(opening.Bound) + " transactions after it");
    }
}

// A page that takes edits shows the limits its controller gives that setpoint.
void SetpointOperator::LimitsShown() {
    TKind kind = KIND_TEMP;
    if (!SetpointPageShown(kind) || !TakesEdits()) {
        return;
    }
    const bool temp = kind == KIND_TEMP;
    const ControllerBus::TLimits limits = Bus.LimitsOf(FSauna, temp);
    const QString max = (temp ? Window.LabSetTempMax : Window.LabSetTimeMax)->text();
    const QString min = (temp ? Window.LabSetTempMin : Window.LabSetTimeMin)->text();
    // Compares text as LimitText renders it, so a temperature maximum of 1100 must show as "110".
    if (max != LimitText(temp, limits.Max) || min != LimitText(temp, limits.Min)) {
        FSeen.push_back(std::string(temp ? "the temperature" : "the work-time") +
                        " page took edits within " + min.toStdString() + " to " +
                        max.toStdString() + " on unit " + std::to_string(FSauna));
    }
}

void SetpointOperator::ControllerHolds(int Unit, TKind Kind, std::int32_t Value,
                                       std::vector<std::string>& Out) const {
    const auto describe = [](const std::set<std::int32_t>& Values) {
        std::ostringstream text;
        for (const std::int32_t value : Values) {
            text << ' ' << value;
        }
        return text.str();
    };
    const std::string what = "unit " + std::to_string(Unit) +
                             (Kind == KIND_TEMP ? " temperature " : " work time ") +
                             std::to_string(Value);
    const std::size_t index = static_cast<std::size_t>(Unit - 1);
    // The value must be one the unit started with or one asked for, and it must also be in
    // FMayHold, which the last uncaptioned look narrowed and later stores widened.
    if (!FInitial[index][Kind].count(Value) && !FAsked[index][Kind].count(Value)) {
        Out.push_back(what + ": never stored; asked for:" + describe(FAsked[index][Kind]));
    }
    if (!FMayHold[index][Kind].count(Value)) {
        Out.push_back(what +
                      ": the page showed done, or stored since:" + describe(FMayHold[index][Kind]));
    }
}

std::vector<std::string> SetpointOperator::Violations() const {
    std::vector<std::string> found = FSeen;
    for (int unit = 1; unit <= ControllerBus::UNITS; ++unit) {
        for (const TKind kind : {KIND_TEMP, KIND_TIME}) {
            const std::int32_t reg = kind == KIND_TEMP ? TEMP_SET : WORK_TIME_SET;
            ControllerHolds(unit, kind, Bus.Unit(unit).ReadTableREG(reg), found);
        }
    }
    // The last edit-block write to each unit: a store command must follow its own value.
    std::array<std::optional<TWireRequest>, 256> last;
    const std::vector<TWireRequest> requests = Link.Requests();
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const TWireRequest& request = requests[k];
        if (!IsEditWrite(request)) {
            continue;
        }
        // last has one slot for each unit number from 0 to 255, taken as sent on the wire.
        std::optional<TWireRequest>& before = last[request.Unit];
        // Within the edit-command range, only 330 and 331 are stores; words 230 to 329 just become
        // the unit's last edit write.
        const bool store = request.First == COMMAND && request.Word >= STORE_TEMP;
        if (store) {
            const TKind kind = request.Word == STORE_TEMP ? KIND_TEMP : KIND_TIME;
            const bool unitKnown = request.Unit >= 1 && request.Unit <= ControllerBus::UNITS;
            // unitKnown is checked before FAsked is indexed, so an unknown unit is reported
            // without indexing past the array.
            if (!before || before->First != EDIT_VALUE || !unitKnown ||
                !FAsked[request.Unit - 1][kind].count(before->Word)) {
                found.push_back("request " + std::to_string(k) + ": store command " +
                                std::to_string(request.Word) + " to unit " +
                                std::to_string(request.Unit) +
                                " without a value the operator stored just before it");
            } else if (const ControllerBus::TLimits limits =
                           Bus.LimitsOf(request.Unit, kind == KIND_TEMP);
                       before->Word < limits.Min || before->Word > limits.Max) {
                found.push_back("request " + std::to_string(k) + ": stored " +
                                std::to_string(before->Word) + " on unit " +
                                std::to_string(request.Unit) + ", outside " +
                                std::to_string(limits.Min) + " to " + std::to_string(limits.Max));
            }
        }
        // Every edit write, store or not, becomes the unit's last, so a store right after another
        // store has no value before it.
        before = request;
    }
    const QString caption = Caption();
    if (caption == LOADING || caption == STORING) {
        found.push_back("the page still says " + caption.toStdString());
    }
    return found;
}

std::vector<std::string> SetpointOperator::ViolationsOnAHealthyLink() const {
    std::vector<std::string> found = Violations();
    // Every store the page took went out.
    for (int unit = 1; unit <= ControllerBus::UNITS; ++unit) {
        const std::vector<std::string> writes = Writes(unit);
        // Counts value writes by the "102:=" prefix that Writes gives each write to register 102.
        const auto values = static_cast<std::size_t>(
            std::count_if(writes.begin(), writes.end(),
                          [](const std::string& W) { return W.rfind("102:=", 0) == 0; }));
        const std::size_t taken = FStoresTaken[static_cast<std::size_t>(unit - 1)];
        // Only a shortfall is reported; more value writes than stores taken is allowed.
        if (values < taken) {
            found.push_back("unit " + std::to_string(unit) + ": " + std::to_string(values) +
                            " value writes for " + std::to_string(taken) + " stores taken");
        }
    }
    for (std::size_t k = 0; k < FOpenings.size(); ++k) {
        const TOpening& opening = FOpenings[k];
        // An opening is judged failed only if it ended on its own page without loading and its
        // setpoint could be told apart.
        if (opening.Ended && !opening.Left && !opening.Loaded && !opening.Ambiguous) {
            found.push_back("opening " + std::to_string(k + 1) + " on unit " +
                            std::to_string(opening.Unit) + " failed");
        }
    }
    return found;
}

std::vector<std::string> SetpointOperator::Writes(int Unit, std::size_t Skip) const {
    std::vector<std::string> writes;
    const std::vector<TWireRequest> requests = Link.Requests();
    // Skip counts all requests on the wire, not just those to Unit.
    for (std::size_t k = Skip; k < requests.size(); ++k) {
        const TWireRequest& r = requests[k];
        if (r.Function == WRITE_REGISTER && r.Unit == Unit) {
            writes.push_back(std::to_string(r.First) + ":=" + std::to_string(r.Word));
        }
    }
    return writes;
}
