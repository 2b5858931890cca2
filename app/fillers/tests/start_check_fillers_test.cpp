// The simulation start check: an allowed start posts the simulation and drops the route-entry
// flag; any other answer shows the reason in a one-button message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/fillers/start_check_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/mapscreen/map.h"
#include "navmgmt/route/route_cmds.h"

namespace {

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
        kit.Post(new CCheckSimulationFillerCmd(CCheckSimulationFillerCmd::kSimulationEntryId,
                                               std::unique_ptr<IFillerDataSource<CTextString>>(formatter)));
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
    const Case cases[] = {
        {"allowed", true, "", {}},
        {"one point", true, "Too few points", {"message Too few points|Ok"}},
        {"too long", true, "Too long: 120 km more than allowed", {"message Too long: 120 km more than allowed|Ok"}},
        {"no plan", false, "", {"message |Ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.nav.requesters->calls.clear();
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

TEST_F(SimulationCheck, WithoutItsEntryReportsAndShowsNothing)
{
    auto probe = std::make_shared<FormatterProbe>();
    auto* formatter = new ScriptedFormatter<CTextString>(probe);
    formatter->Then(CTextString(""));
    kit.Post(new CCheckSimulationFillerCmd(999, std::unique_ptr<IFillerDataSource<CTextString>>(formatter)));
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

} // namespace
