// Storing and renaming routes of the session's route storage with their question and messages,
// selecting a stored destination, and the favourites commands with the favourites limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/route_manager.h"
#include "navilib/route_storage.h"
#include "navilib/target_storage.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/route/stored_route_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/poi_search_fixture.h"
#include "platform/file.h"
#include "platform/tests/file_faults.h"

namespace {

// A null limit leaves the setting out altogether, while "0" writes it with the value 0; the Limits
// suite runs the two as separate cases.
std::string LimitSettings(const char* limit)
{
    return limit ? std::string("<Favorites><MaxNumber>") + limit + "</MaxNumber></Favorites>" : std::string();
}

// Runs the route and favourites commands against a route folder and target storages on disk. Run
// executes a command, Calls hands out the questions and messages since the last look, and
// ChooseYes runs the command behind a question's first button.
class StoredRouteCmds : public ::testing::Test {
protected:
    explicit StoredRouteCmds(const char* limit = nullptr) : kit(Options(limit))
    {
        CSearchSessionManager::RestartForTesting();
        manager = CSearchSessionManager::Instance();
        session = CNavSessionState::Instance();
        session->RestoreMapState();
    }
    // Opened here and not in the constructor, because a failing ASSERT returns from its function
    // in a way a constructor does not allow. If the core does not open, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(kit.core && kit.core->Open()); }
    ~StoredRouteCmds() override
    {
        manager = {};
        CSearchSessionManager::RestartForTesting();
    }
    static NavTestKitOptions Options(const char* limit)
    {
        NavTestKitOptions options;
        options.applicationSettings = LimitSettings(limit);
        return options;
    }
    // Resolved without a map: a position target under a name.
    TargetPtr Resolved(const std::wstring& name)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        const GeoPoint point{11.5f, 48.25f};
        target->SetKind(kTargetCurrentPosition, &point);
        target->SetName(name.c_str());
        return target;
    }
    // A place that was never resolved (no map is open).
    TargetPtr Unresolved(const wchar_t* name)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        target->SetResultChain(Named(kResultCity, L"Dover"));
        target->SetName(name);
        return target;
    }
    // A named place; its name survives the storage file.
    TargetPtr Place(const std::wstring& name)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        target->SetResultChain(Named(kResultCity, L"Dover"));
        target->SetName(name.c_str());
        return target;
    }
    // With resolved set, the entries can become the current target; SelectStoredTarget needs that,
    // since an unresolved entry is not taken. The list is also saved, so a later reload in Names
    // gives the same entries.
    void Fill(const std::shared_ptr<ITargetStorage>& storage, const std::vector<std::wstring>& names,
              bool resolved = false)
    {
        ASSERT_TRUE(storage);
        storage->Clear();
        for (const std::wstring& name : names)
            ASSERT_TRUE(storage->Insert(resolved ? Resolved(name) : Place(name), -1, kDuplicateKeepBoth));
        ASSERT_TRUE(storage->Save(true));
    }
    // Reloads the storage from its file unless reload is false, so the names are those that were
    // really saved. Entries inserted without a save are lost from memory by this.
    static std::vector<std::string> Names(const std::shared_ptr<ITargetStorage>& storage, bool reload = true)
    {
        if (reload)
            EXPECT_TRUE(storage->LoadEntries());
        std::vector<std::string> out;
        for (int32_t i = 0; i < storage->GetCount(); ++i)
            out.push_back(Narrow(CTextString(storage->GetAt(i)->GetName())));
        return out;
    }
    std::string TargetName()
    {
        const TargetPtr target = session->GetTarget();
        return target ? Narrow(CTextString(target->GetName())) : "-";
    }
    uint32_t Queued() { return kit.Handler().GetIdleCount() + kit.Handler().GetWaitingCount(); }
    // Runs the command and checks that it left nothing behind in the handler.
    void Run(CGUICommand* command)
    {
        // With 3 commands registered earlier, Queued() is 4 on entry because the new one already
        // counts, so before becomes 3, and the finished command must bring the count back to that.
        // A command that stays registered, like the flag command, does not fit this check.
        const uint32_t before = Queued() - 1; // the command registered itself
        kit.Handler().AddCommand(command);
        kit.Pump();
        // The buttons of a question raised by this run hold commands that are still registered and
        // wait to be chosen, so they are added to the expected count. Buttons without a command
        // are null and are skipped.
        const uint32_t handedOver = static_cast<uint32_t>(
            std::count_if(kit.requesters->commands.begin() + std::ptrdiff_t(handedOver_),
                          kit.requesters->commands.end(), [](CGUICommand* c) { return c != nullptr; }));
        handedOver_ = kit.requesters->commands.size();
        EXPECT_EQ(Queued(), before + handedOver) << "a command was left behind";
    }
    std::filesystem::path RouteFolder()
    {
        const std::filesystem::path folder = *plat::ResolveDevicePath(kit.settings->GetUserSettingsPath() + L"/Routes");
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Route files in the session's route folder, as the storage lists them (by name).
    std::filesystem::path Routes(std::initializer_list<const char*> names)
    {
        const std::filesystem::path folder = RouteFolder();
        for (const char* name : names)
            std::ofstream(folder / (std::string(name) + ".rte")) << "\n";
        return folder;
    }
    std::vector<std::string> Files()
    {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(RouteFolder()))
            out.push_back(entry.path().stem().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The session's plan with one point of this name.
    void PlanOf(const std::wstring& name)
    {
        auto plan = std::make_shared<RouteManagerImpl>(kit.core->GetContext());
        ASSERT_TRUE(plan->Insert(Place(name), -1));
        session->SetRouteManager(plan);
    }
    // Takes the recorded calls and leaves the list empty, so two checks do not see the same
    // message. A bare Calls() throws away what came before.
    std::vector<std::string> Calls() { return std::exchange(kit.requesters->calls, {}); }
    // The retry the last question's first button would post.
    void ChooseYes()
    {
        ASSERT_GE(kit.requesters->commands.size(), 2u);
        // The command list is not cleared in this fixture, so the last question's two buttons are
        // its last two entries: with 4 entries, index 2 is the first button.
        CGUICommand* yes = kit.requesters->commands[kit.requesters->commands.size() - 2];
        ASSERT_TRUE(yes);
        Run(yes);
        handedOver_ = kit.requesters->commands.size();
    }

    NavTestKit kit;
    six::RefCntPtr<CSearchSessionManager> manager;
    std::shared_ptr<CNavSessionState> session;
    // How many entries of the requesters' command list Run has already counted. Run starts at this
    // position, so clearing that list without setting this back to 0 would put the start behind
    // the end.
    size_t handedOver_ = 0;
};

// The first line of a stored route file: the plan's first point.
std::string FirstLine(const std::filesystem::path& file)
{
    // Keeps the printable ASCII characters of the whole file and drops the rest, zero bytes and
    // line breaks included, so a name stored with two bytes per character can still be found. A
    // file holding one line break gives an empty text, and so does one that cannot be opened.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string narrow;
    for (char c : bytes)
        if (c >= 32 && c < 127)
            narrow += c;
    return narrow;
}

} // namespace

TEST_F(StoredRouteCmds, StoreAsksBeforeReplacingAndReportsARefusalWithOverwrite)
{
    Routes({"Work"});
    PlanOf(L"Harbour");
    Run(new CStoreRouteCmd(CTextString("Trip"), false));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"Trip", "Work"}));

    // An existing name: the question, whose first button stores with overwrite.
    Run(new CStoreRouteCmd(CTextString("Work"), false));
    EXPECT_EQ(Calls(), std::vector<std::string>{"question T574|T129|T130"});
    // Asking must not write: the file still holds only the line break from Routes.
    EXPECT_EQ(FirstLine(RouteFolder() / "Work.rte"), "");
    ChooseYes();
    EXPECT_TRUE(Calls().empty());
    EXPECT_NE(FirstLine(RouteFolder() / "Work.rte").find("Harbour"), std::string::npos);

    // Names the storage refuses take the failure road at once (no stored route has them, so
    // there is nothing to replace); nothing is written outside the folder.
    for (const char* name : {"../Escape", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        Run(new CStoreRouteCmd(CTextString(name), false));
        // The empty name ends without a message; the other three are reported, with and without
        // overwrite.
        EXPECT_EQ(Calls(), *name ? std::vector<std::string>{"message T575|T371"} : std::vector<std::string>{});
        Run(new CStoreRouteCmd(CTextString(name), true));
        EXPECT_EQ(Calls(), *name ? std::vector<std::string>{"message T575|T371"} : std::vector<std::string>{});
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Trip", "Work"}));
    EXPECT_FALSE(std::filesystem::exists(RouteFolder().parent_path() / "Escape.rte"));
}

// Mended: a stored route told nobody, so the planning dialog's Load stayed greyed until the GPS
// state changed. Each route stored fires the stored routes' change (27); a refusal does not.
TEST_F(StoredRouteCmds, AStoredRouteIsAnnouncedAsAChangeOfTheStoredRoutes)
{
    int changes = 0;
    ASSERT_TRUE(CNavEventHub::Instance()->Subscribe(HubEvent::StoredRoutes, new FiredCounter(changes), 0));
    Routes({"Work"});
    PlanOf(L"Harbour");
    Run(new CStoreRouteCmd(CTextString("Trip"), false));
    EXPECT_EQ(changes, 1);
    Run(new CStoreRouteCmd(CTextString("Work"), false));
    EXPECT_EQ(Calls(), std::vector<std::string>{"question T574|T129|T130"});
    // The question alone has stored nothing, so the count stays at 1 until the first button stores
    // the route.
    EXPECT_EQ(changes, 1);
    ChooseYes();
    EXPECT_EQ(changes, 2);
    Run(new CStoreRouteCmd(CTextString("a/b"), true));
    EXPECT_EQ(Calls(), std::vector<std::string>{"message T575|T371"});
    EXPECT_EQ(changes, 2);
}

// A full card at any step: the route file is the old one or the whole new one, and a store
// that did not land says so (never the question about a name that is free).
TEST_F(StoredRouteCmds, AStoreThatFailsIsReportedAndKeepsThePreviousFile)
{
    PlanOf(L"Harbour");
    const std::filesystem::path file = RouteFolder() / "Trip.rte";
    // The first store runs without a fault, which gives both the number of file steps and a
    // complete file to compare the later ones with.
    const size_t steps = FileFaults::StepsOf([&] { Run(new CStoreRouteCmd(CTextString("Trip"), false)); });
    const std::string whole = FirstLine(file);
    ASSERT_NE(whole.find("Harbour"), std::string::npos);
    ASSERT_GT(steps, 2u);
    for (size_t at = 0; at < steps; ++at) {
        SCOPED_TRACE(at);
        // A Trip file left by the round before would lead to the question instead of a store.
        std::filesystem::remove(file);
        Calls();
        {
            FileFaults faults(at, FileFaults::Kind::FullDisk);
            Run(new CStoreRouteCmd(CTextString("Trip"), false));
        }
        const std::vector<std::string> calls = Calls();
        // A fault late in the store may leave the complete file in place, and then no message may
        // appear. A shortened file would fail the comparison.
        if (std::filesystem::exists(file)) {
            EXPECT_EQ(FirstLine(file), whole);
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_EQ(calls, std::vector<std::string>{"message T575|T371"});
        }
    }
}

TEST_F(StoredRouteCmds, RenameBySelection)
{
    // Selections count from 1: Alpha is 1, Work is 2, and 3 is beyond the list. In these rows a
    // rename that does not go through ends in the question T574 without overwrite and in the
    // message T573 with it. The selection returns to 0 after a rename and stays after a question
    // or a message.
    const struct {
        const char* name;
        int32_t selected;
        const char* newName;
        bool overwrite;
        std::vector<std::string> calls;
        std::vector<std::string> files;
        int32_t selectedAfter;
    } cases[] = {
        {"renamed", 1, "Beach", false, {}, {"Beach", "Work"}, 0},
        {"nothing selected", 0, "Beach", false, {}, {"Alpha", "Work"}, 0},
        {"onto an existing name", 1, "Work", false, {"question T574|T129|T130"}, {"Alpha", "Work"}, 1},
        {"onto an existing name, overwriting", 1, "Work", true, {}, {"Work"}, 0},
        {"its own name", 1, "Alpha", false, {"question T574|T129|T130"}, {"Alpha", "Work"}, 1},
        {"its own name, overwriting", 1, "Alpha", true, {"message T573|T371"}, {"Alpha", "Work"}, 1},
        {"a separator", 1, "x\\y", false, {"question T574|T129|T130"}, {"Alpha", "Work"}, 1},
        {"beyond the list", 3, "Beach", true, {"message T573|T371"}, {"Alpha", "Work"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(RouteFolder());
        Routes({"Alpha", "Work"});
        manager->SetSelectedIndex(c.selected);
        Run(new CRenameStoredRouteCmd(CTextString(c.newName), c.overwrite));
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Files(), c.files);
        EXPECT_EQ(manager->GetSelectedIndex(), c.selectedAfter);
    }
}

TEST_F(StoredRouteCmds, RenameQuestionRetriesWithOverwrite)
{
    Routes({"Alpha", "Work"});
    manager->SetSelectedIndex(1);
    Run(new CRenameStoredRouteCmd(CTextString("Work"), false));
    EXPECT_EQ(Calls(), std::vector<std::string>{"question T574|T129|T130"});
    ChooseYes();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"Work"});
    EXPECT_EQ(manager->GetSelectedIndex(), 0);
}

TEST_F(StoredRouteCmds, SelectStoredTarget)
{
    Fill(session->GetRecentTargets(), {L"R1", L"R2"}, true);
    Fill(session->GetFavorites(), {L"F1"}, true);
    // Inserted after Fill has saved, so this entry is in memory only, and calling Names with its
    // reload here would drop it. It is favourite 2, the one the unresolved row selects.
    ASSERT_TRUE(session->GetFavorites()->Insert(Unresolved(L"Nowhere"), -1, kDuplicateKeepBoth));
    const struct {
        const char* name;
        int32_t mode;
        int32_t selected;
        const char* target;
    } cases[] = {
        {"a recent destination", 0, 2, "R2"},   {"a favourite", 1, 1, "F1"}, {"beyond the list", 0, 9, "-"},
        {"an unresolved favourite", 1, 2, "-"}, {"another mode", 2, 1, "-"}, {"nothing selected", 1, 0, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->SetTarget({});
        manager->SetSearchMode(c.mode);
        manager->SetSelectedIndex(c.selected);
        Run(new CSelectStoredTargetCmd);
        EXPECT_EQ(TargetName(), c.target);
        // The selection is used up in every row, also when no target was set.
        EXPECT_EQ(manager->GetSelectedIndex(), 0);
    }
}

// Runs its tests with the limit absent, 0 and 10. The parameter is set before the fixture is
// constructed, so it can already go to the base class, which needs it to build the kit.
class FavoriteCmds : public StoredRouteCmds, public ::testing::WithParamInterface<const char*> {
protected:
    FavoriteCmds() : StoredRouteCmds(GetParam()) {}
    // The null check comes first because a std::string cannot be made from a null pointer. A limit
    // of 0 counts as no limit, like an absent setting.
    bool Limited() const { return GetParam() && std::string(GetParam()) == "10"; }
    std::vector<std::wstring> Ten()
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < 10; ++i)
            names.push_back(L"F" + std::to_wstring(i));
        return names;
    }
};

// Absent, 0 and 10: only the limit of 10 with ten favourites refuses an addition.
TEST_P(FavoriteCmds, SaveCurrentTargetUnderTheLimit)
{
    Fill(session->GetFavorites(), Ten());
    session->SetTarget(Place(L"Old name"));
    Run(new CSaveTargetAsFavoriteCmd(CTextString("Harbour")));
    // The current target takes the new name even when the favourites are full and the addition is
    // refused.
    EXPECT_EQ(TargetName(), "Harbour");
    const std::vector<std::string> names = Names(session->GetFavorites());
    EXPECT_EQ(names.size(), Limited() ? 10u : 11u);
    EXPECT_EQ(names.back(), Limited() ? "F9" : "Harbour");
    EXPECT_EQ(Calls(), Limited() ? std::vector<std::string>{"message T570|T371"} : std::vector<std::string>{});
}

TEST_P(FavoriteCmds, SaveRecentTargetBecomesCurrentEvenWhenFull)
{
    Fill(session->GetFavorites(), Ten());
    Fill(session->GetRecentTargets(), {L"R1", L"R2"});
    manager->SetSearchMode(0);
    // Entry 2 of the recent list is R2. It becomes the current target as Beach in all three cases;
    // only the favourites depend on the limit.
    manager->SetSelectedIndex(2);
    Run(new CSaveListEntryAsFavoriteCmd(CTextString("Beach")));
    EXPECT_EQ(TargetName(), "Beach");
    const std::vector<std::string> names = Names(session->GetFavorites());
    EXPECT_EQ(names.back(), Limited() ? "F9" : "Beach");
    EXPECT_EQ(Calls(), Limited() ? std::vector<std::string>{"message T570|T371"} : std::vector<std::string>{});
}

TEST_P(FavoriteCmds, RenameMovesToTheEndWithoutLimit)
{
    Fill(session->GetFavorites(), Ten());
    manager->SetSearchMode(1);
    manager->SetSelectedIndex(3);
    Run(new CSaveListEntryAsFavoriteCmd(CTextString("Renamed")));
    // Selection 3 is F2. It leaves the list and returns at the end under the new name, so the
    // count stays at ten and even the limit of 10 does not refuse it.
    std::vector<std::string> expected = {"F0", "F1", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "Renamed"};
    EXPECT_EQ(Names(session->GetFavorites()), expected);
    EXPECT_EQ(TargetName(), "Renamed");
    EXPECT_EQ(manager->GetSelectedIndex(), 0);
    EXPECT_TRUE(Calls().empty());
}

// A null parameter cannot be joined to a string, so it gets a name of its own. The suffixes
// Absent, Max0 and Max10 must stay different from each other.
INSTANTIATE_TEST_SUITE_P(Limits, FavoriteCmds, ::testing::Values(nullptr, "0", "10"), [](const auto& info) {
    return info.param ? std::string("Max") + info.param : std::string("Absent");
});

// A full card at any step of the save: the file holds the favourites before or after it, and
// a save that did not land is reported.
TEST_F(StoredRouteCmds, AFavouriteThatCannotBeStoredIsReportedAndTheFileKept)
{
    // Puts the file back to F0 and F1 before each attempt and drops old messages. It is called
    // outside the fault block, since its own save has to succeed.
    auto save = [&] {
        Fill(session->GetFavorites(), {L"F0", L"F1"});
        session->SetTarget(Place(L"Old name"));
        Calls();
    };
    save();
    const size_t steps = FileFaults::StepsOf([&] { Run(new CSaveTargetAsFavoriteCmd(CTextString("Harbour"))); });
    ASSERT_EQ(Names(session->GetFavorites()), (std::vector<std::string>{"F0", "F1", "Harbour"}));
    ASSERT_GT(steps, 2u);
    for (size_t at = 0; at < steps; ++at) {
        SCOPED_TRACE(at);
        save();
        {
            FileFaults faults(at, FileFaults::Kind::FullDisk);
            Run(new CSaveTargetAsFavoriteCmd(CTextString("Harbour")));
        }
        const std::vector<std::string> calls = Calls();
        const std::vector<std::string> names = Names(session->GetFavorites());
        // Two names mean the save did not land, three that it did despite the fault; the message
        // is due in the first case only.
        if (names.size() == 2) {
            EXPECT_EQ(names, (std::vector<std::string>{"F0", "F1"}));
            EXPECT_EQ(calls, std::vector<std::string>{"message T680|T371"});
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"F0", "F1", "Harbour"}));
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(StoredRouteCmds, RenameRefusedPutsTheOldFavouriteBackAtTheEnd)
{
    Fill(session->GetFavorites(), {L"F0", L"F1", L"F2"});
    // An equal entry under the new name refuses the renamed copy.
    ASSERT_TRUE(session->GetFavorites()->Insert(Place(L"Taken"), -1, kDuplicateKeepBoth));
    manager->SetSearchMode(1);
    manager->SetSelectedIndex(1);
    Run(new CSaveListEntryAsFavoriteCmd(CTextString("Taken")));
    // The list was F0, F1, F2, Taken. F0 is taken out, its copy named Taken is refused, and F0
    // goes back in at the end. The selection stays at 1, where a successful rename sets it to 0.
    EXPECT_EQ(Names(session->GetFavorites()), (std::vector<std::string>{"F1", "F2", "Taken", "F0"}));
    EXPECT_EQ(manager->GetSelectedIndex(), 1);
}

TEST_F(StoredRouteCmds, EarlyEndsChangeNothing)
{
    Fill(session->GetFavorites(), {L"F0"});
    // No current target, an empty name, no selection.
    Run(new CSaveTargetAsFavoriteCmd(CTextString("Name")));
    session->SetTarget(Place(L"Kept"));
    Run(new CSaveTargetAsFavoriteCmd(CTextString("")));
    manager->SetSelectedIndex(0);
    Run(new CSaveListEntryAsFavoriteCmd(CTextString("Name")));
    EXPECT_EQ(Names(session->GetFavorites()), std::vector<std::string>{"F0"});
    EXPECT_EQ(TargetName(), "Kept");
    session->SetTarget({});
    Run(new CAddTargetToFavoritesCmd);
    EXPECT_EQ(Names(session->GetFavorites()), std::vector<std::string>{"F0"});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(StoredRouteCmds, HomeIgnoresTheLimitAndFlagCommandStays)
{
    // The home entry is added whatever the limit (here none), as the last favourite.
    Fill(session->GetFavorites(), {L"F0"});
    session->SetTarget(Place(L"Home"));
    Run(new CAddTargetToFavoritesCmd);
    ASSERT_TRUE(session->GetHomeTarget());
    EXPECT_EQ(Names(session->GetFavorites()).back(), "Home");

    // The flag command stays registered after running: the one who posted it keeps it.
    CFlagCmd* flag = new CFlagCmd(1);
    // Taken after construction, so the flag command is already counted. The count stays the same
    // after the pump, where Run would expect one less, so the handler is used directly here.
    const uint32_t before = Queued();
    kit.Handler().AddCommand(flag);
    kit.Pump();
    EXPECT_EQ(Queued(), before);
    kit.Handler().AddCommand(flag);
    kit.Pump();
    kit.Handler().RemoveCommand(flag);
    kit.Pump();

    // Starts at 1 so that the 0 proves the formatter wrote it.
    uint8_t value = 1;
    EXPECT_TRUE(CFalseFlagFormatter().GetData(&value));
    EXPECT_EQ(value, 0);
}
