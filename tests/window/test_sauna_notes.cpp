// What the panel says under each sauna about what the operator did there, on the real window and
// four scripted controllers behind a gateway that may lose a request, lose its answer or refuse
// it: a command's ring, the status line's notes and a setpoint page's contents show only under
// the sauna they concern; a command or store whose answer was lost is unconfirmed until the
// controller's output or setpoint, as the poll set next reads it, settles it; a lost store's note
// lasts until the operator opens the page again or stores anew; and a close waits for a store on
// its way. Register numbers and command codes are written out as the controller knows them.
#include "ControllerBus.h"
#include "FitToScreen.h"
#include "LinkedWindow.h"
#include "ModbusReplies.h"
#include "QtPrinters.h"
#include "ScreenReaderOn.h"
#include "TStyledButton.h"
#include "TextColor.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr std::uint8_t WRITE_REGISTER = 6;
constexpr std::int32_t COMMAND = 2;
constexpr std::int32_t TEMP_SET = 14;
constexpr std::int32_t LIGHT1 = 42;
constexpr std::int32_t CMD_LIGHT1_CODE = 111;
constexpr std::int32_t STORE_TEMP = 330;
constexpr std::uint8_t ILLEGAL_VALUE = 3;
constexpr QRgb GREY = 0xFF696969;

void Click(QWidget* Control) {
    QTest::mouseClick(Control, Qt::LeftButton);
}

// A write of Value into the command register.
std::function<bool(const QByteArray&)> CommandWrite(std::int32_t Value) {
    return [Value](const QByteArray& Request) {
        return FrameFunction(Request) == WRITE_REGISTER && FrameFirst(Request) == COMMAND &&
               FrameWord(Request, 10) == Value;
    };
}

// Sauna 2 is set to 70 degrees, the others to 80; every output of every sauna is fitted.
class SaunaNotes : public ::testing::Test {
protected:
    SaunaNotes() {
        Bus.Serve(*Link.Rig.Fake);
        for (int unit = 1; unit <= ControllerBus::UNITS; ++unit) {
            Bus.Unit(unit).WriteTableREG(REG_AROMA_AVAIL, 1);
        }
        Bus.Unit(2).WriteTableREG(TEMP_SET, 700);
        Bus.AnswerDelayMs = [this](const QByteArray& Request) -> std::int64_t {
            return AnswerLost && AnswerLost(Request) ? -1 : GatewayMs;
        };
        const auto serve = Link.Rig.Fake->Responder;
        Link.Rig.Fake->Responder = [this, serve](const QByteArray& Request) {
            if (Refused && Refused(Request)) {
                return ReplyException(Request, ILLEGAL_VALUE);
            }
            if (RequestLost && RequestLost(Request)) {
                return QByteArray(); // the gateway lost it: no controller heard it
            }
            return serve(Request);
        };
        EXPECT_TRUE(Live());
    }

    // Runs ticks until the selected sauna's setpoint and outputs are live.
    bool Live() {
        return Link.TickUntil([this] {
            return Window.Port->AgeREG(TEMP_SET) == READING_LIVE &&
                   Window.Port->AgeBIT(LIGHT1) == READING_LIVE;
        });
    }
    void Choose(int Sauna) {
        QWidget* const buttons[] = {Window.BtSelectSauna1, Window.BtSelectSauna2,
                                    Window.BtSelectSauna3, Window.Button1};
        Click(Window.BtSelTabParam);
        Click(buttons[Sauna - 1]);
    }
    // The status line's note on what the operator did: what follows the link's state, or the
    // whole line when it is no state of the link.
    QString Note() const {
        const QString line = Window.StatusLabel->text();
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon >= 0) {
            return line.mid(colon + 2);
        }
        const QStringList states{"...",      "TCP NOT Connected", "TCP Timeout",
                                 "Tx Error", "Rx Error",          "Połączenie zatrzymane"};
        return states.contains(line) ? QString() : line;
    }
    QString Caption() const {
        return Window.findChild<QLabel*>(QStringLiteral("LabSetTempState"))->text();
    }
    bool TempPageTakesEdits() const { return Window.BtSetTempWrite->isEnabled(); }
    // Opens the temperature page, waits for the setpoint, steps it up and stores it.
    void StoreOneUp() {
        Click(Window.BtSelTabTemp);
        ASSERT_TRUE(Link.TickUntil([this] { return TempPageTakesEdits(); }));
        Click(Window.BtSetTempUp);
        Click(Window.BtSetTempWrite);
    }
    void Render(const QString& Name) {
        Window.show();
        QApplication::processEvents();
        ASSERT_TRUE(QDir().mkpath(KOV_SCREENS_DIR));
        QImage image(Window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        Window.render(&image);
        EXPECT_TRUE(image.save(QDir(KOV_SCREENS_DIR).filePath(Name)));
    }

    // How the gateway treats a request: answers it after GatewayMs, answers it never (the
    // controller acted on it), loses it before any controller hears it, or has it refused.
    std::int64_t GatewayMs = 0;
    std::function<bool(const QByteArray&)> AnswerLost;
    std::function<bool(const QByteArray&)> RequestLost;
    std::function<bool(const QByteArray&)> Refused;

    ControllerBus Bus;
    LinkedWindow Link;
    TKovMainNavigation& Window = Link.Window();
};

// The fault hits the last of the requests: the store command, the second of two clicks.
enum TOperatorDid : std::uint8_t { LIGHT_1_CLICKED, LIGHT_1_CLICKED_TWICE, TEMPERATURE_STORED };
enum TRequestFate : std::uint8_t { ANSWER_LOST, REQUEST_LOST, REFUSED };

struct TSettleCase {
    std::string Name;
    TOperatorDid Did;
    TRequestFate Fate;
    int Sauna;
    int Other;
    // The note at once after the request failed, and once the poll set has read the sauna's
    // output or setpoint; a setpoint page's caption at the same two moments.
    const char* NoteWhile;
    const char* NoteAfter;
    const char* CaptionWhile;
    const char* CaptionAfter;
    // What the controller holds afterwards: its temperature setpoint, or light 1 (on before).
    std::int32_t ControllerAfter;
};

void PrintTo(const TSettleCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class NoteSettlement : public SaunaNotes, public ::testing::WithParamInterface<TSettleCase> {};

// The note as the eye and a screen reader meet it: while unconfirmed, once settled, under
// another sauna (none) and again under its own.
TEST_P(NoteSettlement, ByWhatTheSaunaThenHoldsAndOnlyUnderThatSauna) {
    const TSettleCase& row = GetParam();
    const TScreenReaderOn screenReader;
    GatewayMs = 300;
    if (row.Sauna != 1) {
        Choose(row.Sauna);
        ASSERT_TRUE(Live());
    }
    const bool store = row.Did == TEMPERATURE_STORED;
    const int faulty = row.Did == LIGHT_1_CLICKED_TWICE ? 2 : 1;
    (row.Fate == ANSWER_LOST    ? AnswerLost
     : row.Fate == REQUEST_LOST ? RequestLost
                                : Refused) =
        [write = CommandWrite(store ? STORE_TEMP : CMD_LIGHT1_CODE), faulty, seen = 0](
            const QByteArray& Request) mutable { return write(Request) && ++seen == faulty; };
    if (!store) {
        ASSERT_TRUE(Bus.Unit(row.Sauna).ReadTableBIT(LIGHT1));
        Click(Window.BtSelTabMain);
        for (int click = 0; click < faulty; ++click) {
            Click(Window.BtLight1SS);
        }
        ASSERT_TRUE(Link.TickUntil([this] { return !Note().isEmpty(); }));
    } else {
        StoreOneUp();
        ASSERT_TRUE(Link.TickUntil([this] { return Caption() != "Zapisywanie..."; }));
        EXPECT_EQ(Caption(), QString::fromUtf8(row.CaptionWhile));
    }
    EXPECT_EQ(Note(), QString::fromUtf8(row.NoteWhile));
    EXPECT_EQ(Window.StatusLabel->accessibleName(),
              QStringLiteral("Stan połączenia: ") + Window.StatusLabel->text());
    if (store) {
        EXPECT_TRUE(Window.LabSetTemp->accessibleName().endsWith(
            QStringLiteral(", ") + QString::fromUtf8(row.CaptionWhile).toLower()))
            << Window.LabSetTemp->accessibleName().toStdString();
    }

    // Two passes of the poll set over the sauna settle it.
    AnswerLost = nullptr;
    RequestLost = nullptr;
    Refused = nullptr;
    Link.Rig.Tick(2 * 5 * 6);
    EXPECT_EQ(Note(), QString::fromUtf8(row.NoteAfter));
    if (store) {
        EXPECT_EQ(Caption(), QString::fromUtf8(row.CaptionAfter));
    }
    EXPECT_EQ(store ? Bus.Unit(row.Sauna).ReadTableREG(TEMP_SET)
                    : std::int32_t{Bus.Unit(row.Sauna).ReadTableBIT(LIGHT1)},
              row.ControllerAfter);

    Choose(row.Other);
    EXPECT_EQ(Note(), "");
    EXPECT_FALSE(Window.BtLight1SS->Pending());
    ASSERT_TRUE(Live());
    EXPECT_EQ(Note(), "");
    EXPECT_EQ(Window.StatusLabel->accessibleName(), QStringLiteral("Stan połączenia: ..."));
    Choose(row.Sauna);
    EXPECT_EQ(Note(), QString::fromUtf8(row.NoteAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NoteSettlement,
    ::testing::Values(TSettleCase{"StoreAnswerLostButStored", TEMPERATURE_STORED, ANSWER_LOST, 1, 2,
                                  "nastawa niepotwierdzona", "", "Zmiana niepotwierdzona", "", 810},
                      TSettleCase{"StoreLostAndNotStored", TEMPERATURE_STORED, REQUEST_LOST, 1, 2,
                                  "nastawa niepotwierdzona", "nastawa nie została zapisana",
                                  "Zmiana niepotwierdzona", "Zmiana niezapisana", 800},
                      TSettleCase{"StoreRefusedBySauna3", TEMPERATURE_STORED, REFUSED, 3, 1,
                                  "nastawa nie została zapisana", "nastawa nie została zapisana",
                                  "Zmiana niezapisana", "Zmiana niezapisana", 800},
                      TSettleCase{"CommandAnswerLostButSwitched", LIGHT_1_CLICKED, ANSWER_LOST, 1,
                                  2, "polecenie niepotwierdzone", "", "", "", 0},
                      TSettleCase{"SecondOfTwoAnswerLostBothSwitched", LIGHT_1_CLICKED_TWICE,
                                  ANSWER_LOST, 1, 2, "polecenie niepotwierdzone", "", "", "", 1},
                      TSettleCase{"SecondOfTwoLostOneSwitched", LIGHT_1_CLICKED_TWICE, REQUEST_LOST,
                                  1, 2, "polecenie niepotwierdzone",
                                  "polecenie nie dotarło do sterownika", "", "", 0},
                      TSettleCase{"CommandLostAndNotSwitched", LIGHT_1_CLICKED, REQUEST_LOST, 2, 4,
                                  "polecenie niepotwierdzone",
                                  "polecenie nie dotarło do sterownika", "", "", 1},
                      TSettleCase{"CommandRefusedBySauna3", LIGHT_1_CLICKED, REFUSED, 3, 1,
                                  "polecenie nie dotarło do sterownika",
                                  "polecenie nie dotarło do sterownika", "", "", 1}),
    [](const auto& info) { return info.param.Name; });

// A store that fails after its page was left is still said, under its sauna, however the page
// was left.
enum TLeave : std::uint8_t { FOR_THE_MAIN_PAGE, FOR_THE_WORK_TIME_PAGE, FOR_ANOTHER_SAUNA };

class StoreLeftBehind : public SaunaNotes, public ::testing::WithParamInterface<TLeave> {};

TEST_P(StoreLeftBehind, FailsWithItsNoteUnderItsSauna) {
    GatewayMs = 300;
    Refused = CommandWrite(STORE_TEMP);
    StoreOneUp();
    switch (GetParam()) {
    case FOR_THE_MAIN_PAGE:
        Click(Window.BtSelTabMain);
        break;
    case FOR_THE_WORK_TIME_PAGE:
        Click(Window.BtSelTabTime);
        break;
    case FOR_ANOTHER_SAUNA:
        Choose(2);
        break;
    }
    ASSERT_TRUE(Link.TickUntil(
        [this] { return Link.CountRequests(WRITE_REGISTER, COMMAND, STORE_TEMP) == 1; }));
    Link.Rig.Tick(30);
    if (GetParam() == FOR_ANOTHER_SAUNA) {
        EXPECT_EQ(Note(), "");
        Choose(1);
    }
    EXPECT_EQ(Note(), "nastawa nie została zapisana");
}

std::string LeaveName(TLeave Leave) {
    switch (Leave) {
    case FOR_THE_MAIN_PAGE:
        return "ForTheMainPage";
    case FOR_THE_WORK_TIME_PAGE:
        return "ForTheWorkTimePage";
    case FOR_ANOTHER_SAUNA:
        break;
    }
    return "ForAnotherSauna";
}

void PrintTo(TLeave Leave, std::ostream* Out) {
    *Out << LeaveName(Leave);
}

INSTANTIATE_TEST_SUITE_P(Left, StoreLeftBehind,
                         ::testing::Values(FOR_THE_MAIN_PAGE, FOR_THE_WORK_TIME_PAGE,
                                           FOR_ANOTHER_SAUNA),
                         [](const auto& info) { return LeaveName(info.param); });

// The lost store's note outlasts an output command that goes through and a stopped link; the
// operator's opening of the page again ends it, and so does a store anew.
TEST_F(SaunaNotes, ALostStoresNoteLastsUntilThePageIsOpenedAgainOrStoredAnew) {
    Refused = CommandWrite(STORE_TEMP);
    StoreOneUp();
    ASSERT_TRUE(Link.TickUntil([this] { return !Note().isEmpty(); }));
    Refused = nullptr;
    Click(Window.BtSelTabMain);
    Click(Window.BtLight1SS);
    ASSERT_TRUE(Link.TickUntil([this] { return !Window.BtLight1SS->Pending(); }));
    EXPECT_EQ(Note(), "nastawa nie została zapisana");
    Click(Window.BtSelTabSettings);
    Click(Window.BtWiFiConnect);
    ASSERT_TRUE(Link.TickUntil([this] { return !Window.Port->SocketServerStart(); }));
    Link.Rig.Tick(1);
    EXPECT_EQ(Window.StatusLabel->text(), "Połączenie zatrzymane: nastawa nie została zapisana");
    Click(Window.BtWiFiConnect);
    ASSERT_TRUE(Live());
    EXPECT_EQ(Note(), "nastawa nie została zapisana");
    Click(Window.BtSelTabTemp);
    EXPECT_EQ(Note(), "");

    Refused = CommandWrite(STORE_TEMP);
    ASSERT_TRUE(Link.TickUntil([this] { return TempPageTakesEdits(); }));
    Click(Window.BtSetTempWrite);
    ASSERT_TRUE(Link.TickUntil([this] { return !Note().isEmpty(); }));
    Refused = nullptr;
    Click(Window.BtSetTempWrite);
    EXPECT_EQ(Note(), "");
    ASSERT_TRUE(Link.TickUntil([this] { return Caption().isEmpty(); }));
    EXPECT_EQ(Note(), "");
}

// Light 1 clicked on sauna 1 and a store refused there, on a 700 ms gateway; then sauna 2 chosen
// at once: under "Sauna 2" no ring, no note, and its setpoint page shows none of sauna 1's
// setpoint while it loads its own. Rendered to build/screens/notes-*.png for a look by eye.
TEST_F(SaunaNotes, ASaunaChangeShowsTheChosenSaunasOwnRingNoteAndSetpoint) {
    GatewayMs = 700;
    Refused = CommandWrite(STORE_TEMP);
    StoreOneUp();
    ASSERT_TRUE(Link.TickUntil([this] { return Caption() == "Zmiana niezapisana"; }));
    Refused = nullptr;
    EXPECT_EQ(Window.LabSetTemp->text(), "81");
    Render(QStringLiteral("notes-sauna1-setpoint.png"));
    Click(Window.BtSelTabMain);
    Click(Window.BtLight1SS);
    EXPECT_TRUE(Window.BtLight1SS->Pending());
    EXPECT_EQ(Note(), "nastawa nie została zapisana");
    Render(QStringLiteral("notes-sauna1-main.png"));

    Choose(2);
    Click(Window.BtSelTabMain);
    EXPECT_FALSE(Window.BtLight1SS->Pending());
    EXPECT_EQ(Note(), "");
    EXPECT_EQ(Window.LabSaunaAddr->text(), "Sauna 2");
    Render(QStringLiteral("notes-sauna2-main.png"));
    for (int tick = 0; tick < 60; ++tick) {
        Link.Rig.Tick(1);
        ASSERT_FALSE(Window.BtLight1SS->Pending()) << "tick " << tick;
    }
    EXPECT_EQ(Bus.Unit(2).ReadTableBIT(LIGHT1), true); // the heating sauna's light, untouched

    Click(Window.BtSelTabTemp);
    EXPECT_EQ(Window.LabSetTemp->text(), "--");
    EXPECT_EQ(Window.LabSetTempMax->text(), "--");
    EXPECT_EQ(Window.LabSetTempMin->text(), "--");
    EXPECT_EQ(TextColor(Window.LabSetTemp).rgba(), GREY);
    EXPECT_EQ(Caption(), "Wczytywanie nastawy...");
    Render(QStringLiteral("notes-sauna2-setpoint-loading.png"));
    ASSERT_TRUE(Link.TickUntil([this] { return TempPageTakesEdits(); }));
    EXPECT_EQ(Window.LabSetTemp->text(), "70");
    Render(QStringLiteral("notes-sauna2-setpoint.png"));

    Choose(1);
    EXPECT_EQ(Note(), "nastawa nie została zapisana");
}

// The longest note (a refused command and a refused store, after the link's state) and the
// refusal of a work time outside its limits, as the page shows the limits. Rendered to
// build/screens/notes-longest.png for a look by eye.
// A setpoint page opened for the first time shows no value or limits of the layout's own while
// it loads: dashes until the controller has loaded the setpoint for it.
struct TFirstOpening {
    std::string Name;
    const char* Tab;
    std::array<const char*, 3> Labels; // value, highest, lowest
    const char* Write;
    QString Dashes;
    QString Loaded;
};

void PrintTo(const TFirstOpening& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FirstOpening : public SaunaNotes, public ::testing::WithParamInterface<TFirstOpening> {};

TEST_P(FirstOpening, ShowsDashesUntilItsOwnLoad) {
    const TFirstOpening& page = GetParam();
    const auto control = [this](const char* Name) {
        return Window.findChild<QWidget*>(QString::fromLatin1(Name));
    };
    Click(control(page.Tab));
    for (const char* name : page.Labels) {
        const auto* label = qobject_cast<QLabel*>(control(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), page.Dashes) << name;
        EXPECT_EQ(TextColor(label).rgba(), GREY) << name;
    }
    ASSERT_TRUE(Link.TickUntil([&] { return control(page.Write)->isEnabled(); }));
    EXPECT_EQ(qobject_cast<QLabel*>(control(page.Labels[0]))->text(), page.Loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FirstOpening,
    ::testing::Values(TFirstOpening{"Temperature",
                                    "BtSelTabTemp",
                                    {"LabSetTemp", "LabSetTempMax", "LabSetTempMin"},
                                    "BtSetTempWrite",
                                    "--",
                                    "80"},
                      TFirstOpening{"WorkTime",
                                    "BtSelTabTime",
                                    {"LabSetTime", "LabSetTimeMax", "LabSetTimeMin"},
                                    "BtSetTimeWrite",
                                    "--:--",
                                    "02:00"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(SaunaNotes, TheLongestNoteAndARangeRefusalAreShownWhole) {
    Bus.Unit(1).WriteTableREG(REG_WORK_TIME_SET, 0);
    Refused = CommandWrite(STORE_TEMP);
    StoreOneUp();
    ASSERT_TRUE(Link.TickUntil([this] { return !Note().isEmpty(); }));
    Refused = CommandWrite(CMD_LIGHT1_CODE);
    Click(Window.BtSelTabMain);
    Click(Window.BtLight1SS);
    ASSERT_TRUE(Link.TickUntil([this] { return Note().contains("polecenie"); }));
    Refused = nullptr;
    Click(Window.BtSelTabTime);
    ASSERT_TRUE(Link.TickUntil([this] { return Window.BtSetTimeWrite->isEnabled(); }));
    Click(Window.BtSetTimeWrite);
    const auto* caption = Window.findChild<QLabel*>(QStringLiteral("LabSetTimeState"));
    EXPECT_EQ(caption->text(), "Poza zakresem 00:30–10:30: zmień wartość");
    EXPECT_EQ(Note(), "polecenie nie dotarło do sterownika; nastawa nie została zapisana");
    Render(QStringLiteral("notes-longest.png"));
}

// A close while a store is on its way waits for it and says so; the window closes once it is
// stored, also when it is shown in the scroll area of a screen lower than the panel. A store that
// cannot go (the link being stopped) or is refused meanwhile is said not stored, and the next
// close closes.
class CloseOfTheWindow : public SaunaNotes, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseOfTheWindow, WaitsForTheStoreOnItsWay) {
    GatewayMs = 300;
    const std::unique_ptr<QScrollArea> fitted =
        GetParam() ? FitToScreen(Window, QSize(1366, 768)) : nullptr;
    ASSERT_EQ(fitted != nullptr, GetParam());
    QWidget& shown = fitted ? static_cast<QWidget&>(*fitted) : Window;
    shown.show();
    StoreOneUp();
    EXPECT_FALSE(shown.close());
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(Note(), "kończenie zapisu nastawy...");
    EXPECT_TRUE(Link.TickUntil([&shown] { return !shown.isVisible(); }));
    EXPECT_EQ(Bus.Unit(1).ReadTableREG(TEMP_SET), 810);
    if (fitted) {
        fitted->takeWidget();
    }
}

INSTANTIATE_TEST_SUITE_P(Shown, CloseOfTheWindow, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "InAScrollArea" : "AsItIs");
                         });

TEST_F(SaunaNotes, ACloseSaysAStoreThatCannotGoWasNotStored) {
    Window.show();
    StoreOneUp();
    Click(Window.BtSelTabSettings);
    Click(Window.BtWiFiConnect);
    EXPECT_FALSE(Window.close());
    Link.Rig.Tick(10);
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Window.StatusLabel->text(), "Połączenie zatrzymane: nastawa nie została zapisana");
    EXPECT_TRUE(Window.close());
    EXPECT_EQ(Bus.Unit(1).ReadTableREG(TEMP_SET), 800);
}

TEST_F(SaunaNotes, ACloseSaysAStoreRefusedWhileItWaitedWasNotStored) {
    GatewayMs = 300;
    Refused = CommandWrite(STORE_TEMP);
    Window.show();
    StoreOneUp();
    EXPECT_FALSE(Window.close());
    ASSERT_TRUE(Link.TickUntil([this] { return Note() != "kończenie zapisu nastawy..."; }));
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Note(), "nastawa nie została zapisana");
    EXPECT_TRUE(Window.close());
}

} // namespace
