// Every place of the GUI thread's work that lets events in says so through the
// one query, asked by what must not start inside such work.
#include <QWidget>

#include <memory>

#include "ReportUiFixture.h"
#include "STKTCEventTurns.h"
#include "STKTCOpenProgress.h"

namespace {

class EventTurnsTest : public ReportUiTest
{
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        window.resize(400, 300);
        window.show();
    }

    QWidget window;
};

} // namespace

// The crash offer relies on it: an open is work that lets events in from its
// box made to its box gone, its questions (the box hidden) included.
TEST_F(EventTurnsTest, AnOpenLetsEventsInFromItsBoxMadeToItsBoxGone)
{
    {
        STKTCOpenProgress open(&window, docs("a.stkt"));
        EXPECT_STREQ(STKTCEventTurns::place(), "open");
        open.step(0);
        open.hide();
        EXPECT_STREQ(STKTCEventTurns::place(), "open");
        {
            // A save asked for inside the open, then gone first.
            STKTCOpenProgress save(&window, docs("b.stkt"), STKTCOpenProgress::Save);
            EXPECT_STREQ(STKTCEventTurns::place(), "save");
        }
        EXPECT_STREQ(STKTCEventTurns::place(), "open");
        open.step(1);
    }
    EXPECT_FALSE(STKTCEventTurns::isLettingEventsIn());
    EXPECT_EQ(STKTCEventTurns::place(), nullptr);

    // Scopes held by objects may end out of order: the others stay.
    auto outer = std::make_unique<STKTCEventTurns::Scope>("outer");
    auto inner = std::make_unique<STKTCEventTurns::Scope>("inner");
    outer.reset();
    EXPECT_STREQ(STKTCEventTurns::place(), "inner");
    inner.reset();
    EXPECT_FALSE(STKTCEventTurns::isLettingEventsIn());
}
