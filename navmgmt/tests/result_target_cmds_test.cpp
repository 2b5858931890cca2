// The info and save-target popups' commands on the session: the selected search result saved
// as a named favourite under the favourites limit (and what makes no destination), and a
// route plan point made the current target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/route_manager.h"
#include "navilib/target_storage.h"
#include "navmgmt/route/result_target_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/poi_search_fixture.h"

namespace {

// Fixture that restarts the search session manager before and after each test, so that a test such
// as the one without a selected result starts from a new session. The kit is declared first and so
// built first, from settings that carry a favourites limit only when one is passed in.
class ResultTargetCmds : public ::testing::Test {
protected:
    explicit ResultTargetCmds(const char* limit = nullptr) : kit(Options(limit))
    {
        CSearchSessionManager::RestartForTesting();
        manager = CSearchSessionManager::Instance();
        session = CNavSessionState::Instance();
        session->RestoreMapState();
    }
    void SetUp() override { ASSERT_TRUE(kit.core && kit.core->Open()); }
    ~ResultTargetCmds() override
    {
        // The fixture's own reference goes first, so that it does not hold on to the old manager
        // across the restart.
        manager = {};
        CSearchSessionManager::RestartForTesting();
    }
    // With a null limit the application settings keep their default; "2" gives a Favorites section
    // whose MaxNumber is 2.
    static NavTestKitOptions Options(const char* limit)
    {
        NavTestKitOptions options;
        if (limit)
            options.applicationSettings = std::string("<Favorites><MaxNumber>") + limit + "</MaxNumber></Favorites>";
        return options;
    }
    TargetPtr Place(const wchar_t* name)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        target->SetResultChain(Named(kResultCity, name));
        target->SetName(name);
        return target;
    }
    // Pumps the handler right after adding the command, so the checks that follow see its effects.
    void Run(CGUICommand* command)
    {
        kit.Handler().AddCommand(command);
        kit.Pump();
    }
    // A null storage is reported as a failure and gives an empty list: EXPECT_TRUE does not leave
    // the function, so the loop tests the pointer again before using it.
    std::vector<std::string> Favourites()
    {
        std::vector<std::string> out;
        const std::shared_ptr<ITargetStorage> storage = session->GetFavorites();
        EXPECT_TRUE(storage && storage->LoadEntries());
        for (int32_t i = 0; storage && i < storage->GetCount(); ++i)
            out.push_back(Narrow(CTextString(storage->GetAt(i)->GetName())));
        return out;
    }
    // Replaces whatever was stored by F0, F1 and so on, each inserted at -1, which puts it at the
    // end. The storage is filled directly and not through the command under test.
    void FillFavourites(int count)
    {
        const std::shared_ptr<ITargetStorage> storage = session->GetFavorites();
        ASSERT_TRUE(storage);
        storage->Clear();
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(storage->Insert(Place((L"F" + std::to_wstring(i)).c_str()), -1, kDuplicateKeepBoth));
        ASSERT_TRUE(storage->Save(true));
    }
    // Gives "-" when there is no target, so a missing target shows up as a plain text mismatch.
    std::string TargetName()
    {
        const TargetPtr target = session->GetTarget();
        return target ? Narrow(CTextString(target->GetName())) : "-";
    }
    // Empties the record while reading it; a second call returns only what was recorded in
    // between.
    std::vector<std::string> Calls() { return std::exchange(kit.requesters->calls, {}); }

    NavTestKit kit;
    six::RefCntPtr<CSearchSessionManager> manager;
    std::shared_ptr<CNavSessionState> session;
};

TEST_F(ResultTargetCmds, TheSelectedResultBecomesANamedTargetAndFavourite)
{
    FillFavourites(2);
    manager->SetSelectedResult(Named(kResultCity, L"Dover"));
    Run(new CSaveResultAsFavoriteCmd(CTextString("Harbour")));
    EXPECT_EQ(TargetName(), "Harbour");
    EXPECT_EQ(Favourites(), (std::vector<std::string>{"F0", "F1", "Harbour"}));
    EXPECT_TRUE(Calls().empty());
}

// Each of the three runs lacks one thing: a selected result, a name, then a result that can be a
// destination, as a country cannot. The first run has to come before any SetSelectedResult. The
// target "Before" makes an unwanted change visible.
TEST_F(ResultTargetCmds, NoNameNoResultOrNoDestinationChangeNothing)
{
    FillFavourites(1);
    session->SetTarget(Place(L"Before"));
    Run(new CSaveResultAsFavoriteCmd(CTextString("Harbour")));
    manager->SetSelectedResult(Named(kResultCity, L"Dover"));
    Run(new CSaveResultAsFavoriteCmd(CTextString("")));
    manager->SetSelectedResult(Named(kResultCountry, L"England"));
    Run(new CSaveResultAsFavoriteCmd(CTextString("Country")));
    EXPECT_EQ(TargetName(), "Before");
    EXPECT_EQ(Favourites(), (std::vector<std::string>{"F0"}));
}

class ResultTargetCmdsLimited : public ResultTargetCmds {
protected:
    ResultTargetCmdsLimited() : ResultTargetCmds("2") {}
};

// The two entries already meet the limit of 2, so Harbour is not stored and one message is shown,
// yet the target is still renamed and set.
TEST_F(ResultTargetCmdsLimited, FullFavouritesStillChangeTheTarget)
{
    FillFavourites(2);
    manager->SetSelectedResult(Named(kResultCity, L"Dover"));
    Run(new CSaveResultAsFavoriteCmd(CTextString("Harbour")));
    EXPECT_EQ(TargetName(), "Harbour");
    EXPECT_EQ(Favourites(), (std::vector<std::string>{"F0", "F1"}));
    EXPECT_EQ(Calls(), std::vector<std::string>{"message T570|T371"});
}

// The plan has indexes 0 to 2, so -1 and 3 are the nearest values outside it and leave the target
// alone; index 1 is Middle.
TEST_F(ResultTargetCmds, APlanPointBecomesTheTargetWithinThePlanOnly)
{
    auto plan = std::make_shared<RouteManagerImpl>(kit.core->GetContext());
    for (const wchar_t* name : {L"Start", L"Middle", L"End"})
        ASSERT_TRUE(plan->Insert(Place(name), -1));
    session->SetRouteManager(plan);
    session->SetTarget(Place(L"Before"));
    for (int32_t outside : {-1, 3}) {
        Run(new CSetListEntryAsTargetCmd(outside));
        EXPECT_EQ(TargetName(), "Before") << outside;
    }
    Run(new CSetListEntryAsTargetCmd(1));
    EXPECT_EQ(TargetName(), "Middle");
}

} // namespace
