// A request to end the process closes the window through the event loop, also when the window
// first waits to close (a store on its way): it is asked again until it closes.
#include "SignalClose.h"

#include <QCloseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Refuses the first closes, as the panel does while a store is on its way.
class TWaitingWindow : public QWidget {
public:
    explicit TWaitingWindow(int Refusals) : FRefusals(Refusals) {}
    int CloseRequests() const { return FCloseRequests; }

protected:
    void closeEvent(QCloseEvent* Event) override {
        ++FCloseRequests;
        if (FRefusals > 0) {
            --FRefusals;
            Event->ignore();
        }
    }

private:
    int FRefusals;
    int FCloseRequests = 0;
};

struct TSignalCase {
    int Signal;
    int Refusals;
};

class SignalClose : public ::testing::TestWithParam<TSignalCase> {};

TEST_P(SignalClose, EndsTheWindowOnceItNoLongerWaits) {
    TWaitingWindow window(GetParam().Refusals);
    window.show();
    TSignalClose signalClose(window);
    std::raise(GetParam().Signal);
    for (int k = 0; k < 100 && window.isVisible(); ++k) {
        QTest::qWait(50);
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.CloseRequests(), GetParam().Refusals + 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, SignalClose,
                         ::testing::Values(TSignalCase{SIGTERM, 0}, TSignalCase{SIGINT, 0},
                                           TSignalCase{SIGTERM, 2}, TSignalCase{SIGINT, 3}));

} // namespace
