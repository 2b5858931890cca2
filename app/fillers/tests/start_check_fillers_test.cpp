// The start checks: the GPS check goes ahead with a fix (the route commands in order, the map's
// modes and route-entry flag) and otherwise only puts up the wait-for-GPS requester around a
// fresh check; the simulation check starts the simulation or shows why not.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/fillers/start_check_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/mapscreen/map.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// Each test posts one simulation check and then looks at three things: the commands left waiting,
// the map's route-entry flag and the requester calls recorded by the kit. The map and the
// simulation entry are put in the tree first, because the check stops early when its entry is not
// found.
class SimulationCheck : public testing::Test {
protected:
    void SetUp() override
    {
        map = new CNavMap(0, 0, 100, 100, kit.Root(), CNavMap::kObjectId, nullptr);
        CGUICompositeObject* menu = kit.AddComposite(217);
        kit.AddObject(CCheckSimulationFillerCmd::kSimulationEntryId, menu);
    }
    void Run(ScriptedFormatter<CTextString>* formatter)
    {
        // The command takes over the formatter here. A test that wants to know about the formatter
        // after the run has to keep a FormatterProbe, not the raw pointer.
        kit.Post(new CCheckSimulationFillerCmd(CCheckSimulationFillerCmd::kSimulationEntryId,
                                               std::unique_ptr<IFillerDataSource<CTextString>>(formatter)));
        // A single pass runs the check but leaves the start command it posts still waiting, where
        // the test can count it. Pump would run that one too.
        kit.Pass();
    }

    FillerTestKit kit;
    CNavMap* map = nullptr;
};

TEST_F(SimulationCheck, StartsOrSaysWhyNot)
{
    struct Case {
        const char* name;
        bool planned;
        const char* reason;
        std::vector<std::string> messages;
    };
    // The formatter's answer and its text decide together. True with an empty text allows the
    // start, true with a text refuses with that text, and false refuses even though the text is
    // empty, which gives the bare "message |Ok".
    const Case cases[] = {
        {"allowed", true, "", {}},
        {"one point", true, "Too few points", {"message Too few points|Ok"}},
        {"too long", true, "Too long: 120 km more than allowed", {"message Too long: 120 km more than allowed|Ok"}},
        {"no plan", false, "", {"message |Ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded calls pile up over the cases, so each case starts with an empty list.
        kit.nav.requesters->calls.clear();
        // Set beforehand so that both outcomes show: an allowed start clears the flag, a refused
        // one has to leave it set.
        map->SetRouteEntry(true);
        auto* formatter = new ScriptedFormatter<CTextString>();
        if (c.planned)
            formatter->Then(CTextString(c.reason));
        else
            formatter->ThenFalse();
        Run(formatter);
        const bool allowed = c.messages.empty();
        EXPECT_EQ(kit.WaitingOf<CStartSimulationCmd>().size(), allowed ? 1u : 0u);
        EXPECT_EQ(map->IsRouteEntry(), !allowed);
        EXPECT_EQ(kit.nav.requesters->calls, c.messages);
        // The check is gone after its run; the start, once it has run, too.
        kit.Pump();
        EXPECT_TRUE(kit.Waiting().empty());
    }
}

// No object has the id 999, so the check fails before it asks for data. The formatter is not
// called, yet it is still destroyed along with the command.
TEST_F(SimulationCheck, WithoutItsEntryReportsAndShowsNothing)
{
    auto probe = std::make_shared<FormatterProbe>();
    auto* formatter = new ScriptedFormatter<CTextString>(probe);
    // This text would allow the start, so a missing start command shows that the entry is tested
    // before the formatter's answer counts.
    formatter->Then(CTextString(""));
    kit.Post(
        new CCheckSimulationFillerCmd(ui::ObjectId(999), std::unique_ptr<IFillerDataSource<CTextString>>(formatter)));
    kit.Pass();
    EXPECT_TRUE(kit.WaitingOf<CStartSimulationCmd>().empty());
    EXPECT_TRUE(kit.nav.requesters->calls.empty());
    EXPECT_EQ(probe->calls, 0);
    EXPECT_TRUE(probe->destroyed);
    EXPECT_NE(std::find(kit.trace.texts.begin(), kit.trace.texts.end(),
                        "ERROR: CCheckSimulationFillerCmd::Do(): The simulation-button object pointer is NULL or the "
                        "formatter pointer is NULL.\n"),
              kit.trace.texts.end());
}

// The wait-for-GPS requester as the builder table's recording fake: it keeps the check it
// would post later.
class FakeWaitForGps : public CGUICommand {
public:
    // The retry command is only held for inspection; the fake neither posts nor runs it.
    explicit FakeWaitForGps(CGUICommand* retry) : CGUICommand(0), retry(retry) {}
    void Do() override {}
    CGUICommand* retry;
};

// The map starts in normal mode with the route-entry flag off, so a check that only puts up the
// requester must leave both as they are.
class GpsCheck : public testing::Test {
protected:
    void SetUp() override
    {
        map = new CNavMap(0, 0, 100, 100, kit.Root(), CNavMap::kObjectId, nullptr);
        map->SetMode(CNavMap::kNormalMode);
        map->SetRouteEntry(false);
        // The builder table is reached through a global accessor and outlives the test, so
        // TearDown empties this entry again. The fake keeps the follow-up command and ignores the
        // text and the other command.
        GetAppBuilders().waitForGPSRequester.Install(
            [](CGUICommand* followUp, const CTextString&, CGUICommand*) -> CGUICommand* {
                return new FakeWaitForGps(followUp);
            });
    }
    void TearDown() override { GetAppBuilders().waitForGPSRequester.Install({}); }
    void Run(int32_t gpsState, int32_t action)
    {
        auto* formatter = new ScriptedFormatter<GpsIndicatorData>();
        // State 2 is the fix in these tests and comes with 5 satellites; any other state gets 0.
        formatter->Then(GpsIndicatorData{gpsState, gpsState == 2 ? 5 : 0});
        kit.Post(new CCheckGPSSignalFillerCmd(std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter), action));
        kit.Pass();
    }
    // The waiting commands by class, in running order.
    std::vector<std::string> Posted()
    {
        std::vector<std::string> names;
        // A command of any other class is listed as "other", so an unexpected extra command makes
        // the comparison fail instead of going unnoticed.
        for (CGUICommand* command : kit.Waiting()) {
            if (dynamic_cast<FakeWaitForGps*>(command))
                names.push_back("wait");
            else if (dynamic_cast<CCalculateRouteCmd*>(command))
                names.push_back("calculate");
            else if (dynamic_cast<CStopNavigationCmd*>(command))
                names.push_back("stop");
            else if (dynamic_cast<CApplyStoredTargetCmd*>(command))
                names.push_back("apply target");
            else if (dynamic_cast<CCalculateRouteToTargetCmd*>(command))
                names.push_back("calculate to target");
            else
                names.push_back("other");
        }
        return names;
    }

    FillerTestKit kit;
    CNavMap* map = nullptr;
};

TEST_F(GpsCheck, WithoutAFixOnlyTheRequesterWaitsWithAFreshCheck)
{
    // Action 2 is unknown, but without a fix the action is not judged. It is only handed on to the
    // retry, which is why it passes here and is reported in the test with a fix.
    for (int32_t action : {0, 1, 2}) {
        SCOPED_TRACE(action);
        Run(1, action);
        // An ASSERT, because the next line takes element 0 of the waiting requesters.
        ASSERT_EQ(Posted(), std::vector<std::string>{"wait"});
        auto* retry = dynamic_cast<CCheckGPSSignalFillerCmd*>(kit.WaitingOf<FakeWaitForGps>()[0]->retry);
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->GetAction(), action);
        EXPECT_EQ(map->GetMode(), CNavMap::kNormalMode);
        EXPECT_FALSE(map->IsRouteEntry());
        EXPECT_TRUE(kit.nav.mapDialog->calls.empty());
        // The queue has to be empty before the next action, or this round's requester would be
        // listed again by Posted().
        for (CGUICommand* command : kit.Waiting())
            kit.Handler().RemoveCommand(command);
        kit.Pass();
    }
}

TEST_F(GpsCheck, WithAFixTheActionStartsTheRoute)
{
    // Calculate only: navigation mode, no automatic guidance start.
    map->SetRouteEntry(true);
    // The flag was set just before, so its being off afterwards is the work of this run. The
    // second run below starts from that cleared flag and must set it again.
    Run(2, CCheckGPSSignalFillerCmd::kCalculate);
    EXPECT_EQ(Posted(), std::vector<std::string>{"calculate"});
    EXPECT_EQ(kit.nav.mapDialog->calls, std::vector<std::string>{"mode 0"});
    EXPECT_FALSE(map->IsRouteEntry());
    for (CGUICommand* command : kit.Waiting())
        kit.Handler().RemoveCommand(command);
    kit.Pass();

    // Calculate and guide: route mode left as the previous mode, guidance on the route.
    Run(2, CCheckGPSSignalFillerCmd::kCalculateAndGuide);
    // The order matters as well as the set: guidance is stopped first, then the stored target is
    // applied, and only then is the route to it calculated.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"stop", "apply target", "calculate to target"}));
    EXPECT_EQ(map->GetMode(), CNavMap::kScrollingMode);
    EXPECT_EQ(map->GetPreviousMode(), CNavMap::kCalculateRouteMode);
    EXPECT_TRUE(map->IsRouteEntry());
    for (CGUICommand* command : kit.Waiting())
        kit.Handler().RemoveCommand(command);
    kit.Pass();
}

TEST_F(GpsCheck, AnUnknownActionWithAFixIsReported)
{
    // The first 2 is the fix, the second an action that is neither of the two known ones. With a
    // fix the action is looked at, so nothing is posted and the trace names the error.
    Run(2, 2);
    EXPECT_TRUE(Posted().empty());
    EXPECT_NE(std::find(kit.trace.texts.begin(), kit.trace.texts.end(),
                        "ERROR: CCheckGPSSignalFillerCmd::Do: The action type is not correctly given.\n"),
              kit.trace.texts.end());
    EXPECT_FALSE(map->IsRouteEntry());
}

} // namespace
