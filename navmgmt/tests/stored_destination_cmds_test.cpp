// The stored destination lists' commands and item requesters: clearing and deleting by search
// mode, the stored route deletion with its question, and the dialog records of a chosen entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/route_storage.h"
#include "navilib/target_storage.h"
#include "navmgmt/route/stored_destination_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/poi_search_fixture.h"
#include "platform/file.h"
#include "platform/tests/file_faults.h"

namespace {

// Counts its runs in a shared integer, so a test can still read the count after the handler has
// taken the command and dropped it.
class CountingCommand : public CGUICommand {
public:
    explicit CountingCommand(std::shared_ptr<int> runs) : CGUICommand(0), runs_(std::move(runs)) {}
    void Do() override { ++*runs_; }

private:
    std::shared_ptr<int> runs_;
};

// The search session manager is restarted before and after each test, so a selected index or route
// storage does not reach the next one. kit is the first member: it exists before the constructor
// body uses the singletons and is destroyed after the two pointers below it.
class StoredDestinationCmds : public ::testing::Test {
protected:
    StoredDestinationCmds()
    {
        CSearchSessionManager::RestartForTesting();
        manager = CSearchSessionManager::Instance();
        session = CNavSessionState::Instance();
        session->RestoreMapState();
    }
    ~StoredDestinationCmds() override
    {
        // The fixture's reference goes first, so that it does not keep the old manager alive
        // across the restart.
        manager = {};
        CSearchSessionManager::RestartForTesting();
    }
    TargetPtr Target(const wchar_t* name)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        target->SetResultChain(Named(kResultCity, L"Dover"));
        target->SetName(name);
        return target;
    }
    // A position target, usable without a map; its description is a heading and coordinates.
    TargetPtr PositionTarget()
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        const GeoPoint point{11.5f, 48.25f};
        target->SetKind(kTargetCurrentPosition, &point);
        return target;
    }
    // The storage with these entries, saved.
    void Fill(const std::shared_ptr<ITargetStorage>& storage, std::initializer_list<const wchar_t*> names)
    {
        ASSERT_TRUE(storage);
        // Clearing first lets a test call this again for each row and start from the same list.
        // Index -1 appends, so the names keep their order. A failed ASSERT ends this helper but
        // not the calling test.
        storage->Clear();
        for (const wchar_t* name : names)
            ASSERT_TRUE(storage->Insert(Target(name), -1, kDuplicateKeepBoth));
        ASSERT_TRUE(storage->Save(true));
    }
    // The names as the storage file holds them (read anew).
    static std::vector<std::string> Saved(const std::shared_ptr<ITargetStorage>& storage)
    {
        // Loading replaces the entries in memory with those of the file, so a change that was made
        // but not saved does not show up in the result.
        EXPECT_TRUE(storage->LoadEntries());
        std::vector<std::string> out;
        for (int32_t i = 0; i < storage->GetCount(); ++i)
            out.push_back(Narrow(CTextString(storage->GetAt(i)->GetName())));
        return out;
    }
    // Hands the command to the handler and pumps, so its effects, including those of a follow-up
    // it posts, can be checked on return. The caller does not delete the command.
    void Run(CGUICommand* command)
    {
        kit.Handler().AddCommand(command);
        kit.Pump();
    }
    // Route files in a device folder.
    static std::filesystem::path Routes(const std::wstring& deviceFolder, std::initializer_list<const char*> names)
    {
        const std::filesystem::path folder = *plat::ResolveDevicePath(deviceFolder);
        std::filesystem::create_directories(folder);
        for (const char* name : names)
            std::ofstream(folder / (std::string(name) + ".rte")) << "\n";
        return folder;
    }
    // Names without the extension, sorted because a directory iterator gives no fixed order.
    static std::vector<std::string> Files(const std::filesystem::path& folder)
    {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            out.push_back(entry.path().stem().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::wstring SessionRoutes() { return kit.settings->GetUserSettingsPath() + L"/Routes"; }

    NavTestKit kit;
    six::RefCntPtr<CSearchSessionManager> manager;
    std::shared_ptr<CNavSessionState> session;
};

} // namespace

TEST_F(StoredDestinationCmds, ClearAndDeleteByMode)
{
    const std::shared_ptr<ITargetStorage> recent = session->GetRecentTargets();
    const std::shared_ptr<ITargetStorage> favourites = session->GetFavorites();
    // Search mode 0 stands for the recent destinations and 1 for the favourites; mode 2 touches
    // neither list. The selection counts from 1, so selecting 1 in the favourites removes F1, and
    // 0 means no selection. The two vectors are what the storage files must hold afterwards.
    const struct {
        const char* name;
        int32_t mode;
        int32_t selected;
        bool clear;
        std::vector<std::string> recent;
        std::vector<std::string> favourites;
    } cases[] = {
        {"clear recent", 0, 2, true, {}, {"F1", "F2", "F3"}},
        {"clear favourites", 1, 2, true, {"R1", "R2", "R3"}, {}},
        {"clear in another mode", 2, 2, true, {"R1", "R2", "R3"}, {"F1", "F2", "F3"}},
        {"delete recent 2", 0, 2, false, {"R1", "R3"}, {"F1", "F2", "F3"}},
        {"delete favourite 1", 1, 1, false, {"R1", "R2", "R3"}, {"F2", "F3"}},
        {"delete favourite 3", 1, 3, false, {"R1", "R2", "R3"}, {"F1", "F2"}},
        {"delete without a selection", 1, 0, false, {"R1", "R2", "R3"}, {"F1", "F2", "F3"}},
        {"delete in another mode", 2, 1, false, {"R1", "R2", "R3"}, {"F1", "F2", "F3"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Fill(recent, {L"R1", L"R2", L"R3"});
        Fill(favourites, {L"F1", L"F2", L"F3"});
        manager->SetSearchMode(k.mode);
        manager->SetSelectedIndex(k.selected);
        if (k.clear)
            Run(new CClearStoredTargetsCmd);
        else
            Run(new CDeleteStoredTargetCmd);
        // The selection is dropped even when nothing was removed, as in mode 2.
        EXPECT_EQ(manager->GetSelectedIndex(), 0);
        EXPECT_EQ(Saved(recent), k.recent);
        EXPECT_EQ(Saved(favourites), k.favourites);
    }
}

// A full card at any step of the save after a deletion or clearing: the file holds the list
// before or after it, and the user is told when it is the list before (it would come back).
TEST_F(StoredDestinationCmds, ADeletionThatCannotBeSavedIsReported)
{
    const std::shared_ptr<ITargetStorage> recent = session->GetRecentTargets();
    const std::shared_ptr<ITargetStorage> favourites = session->GetFavorites();
    const struct {
        const char* name;
        int32_t mode;
        bool clear;
        std::vector<std::string> after;
    } cases[] = {
        {"delete favourite 2", 1, false, {"F1", "F3"}},
        {"clear favourites", 1, true, {}},
        {"delete recent 2", 0, false, {"F1", "F3"}},
        {"clear recent", 0, true, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::shared_ptr<ITargetStorage>& storage = k.mode == 0 ? recent : favourites;
        // Needed before each attempt: a command can change the list and resets the selection, and
        // the next attempt needs entry 2, F2, selected again. Clearing the calls keeps the
        // messages of one attempt apart from those of the next.
        auto prepare = [&] {
            Fill(storage, {L"F1", L"F2", L"F3"});
            manager->SetSearchMode(k.mode);
            manager->SetSelectedIndex(2);
            kit.requesters->calls.clear();
        };
        auto run = [&] {
            if (k.clear)
                Run(new CClearStoredTargetsCmd);
            else
                Run(new CDeleteStoredTargetCmd);
        };
        prepare();
        // Runs the command once undisturbed and counts its file steps; the loop then makes each of
        // them fail in turn. The check below makes sure that the loop covers more than one point
        // of the save.
        const size_t steps = FileFaults::StepsOf(run);
        ASSERT_GT(steps, 1u);
        for (size_t at = 0; at < steps; ++at) {
            SCOPED_TRACE(at);
            prepare();
            {
                // The fault lives only inside this block, so Saved reads the file with the disk
                // working again.
                FileFaults faults(at, FileFaults::Kind::FullDisk);
                run();
            }
            const std::vector<std::string> calls = kit.requesters->calls;
            const std::vector<std::string> saved = Saved(storage);
            // Either list is accepted, since a fault at a late step may come after the new file is
            // in place. What must hold is that the message appears exactly when the old list is
            // still in the file.
            if (saved == k.after) {
                EXPECT_TRUE(calls.empty());
            } else {
                EXPECT_EQ(saved, (std::vector<std::string>{"F1", "F2", "F3"}));
                EXPECT_EQ(calls, std::vector<std::string>{"message T680|T371"});
            }
        }
    }
}

TEST_F(StoredDestinationCmds, RouteDeletionAsksFirst)
{
    const std::filesystem::path folder = Routes(SessionRoutes(), {"Alpha", "Beta"});
    manager->SelectRouteStorage(0, L"");
    const std::shared_ptr<int> refreshed = std::make_shared<int>(0);
    ASSERT_TRUE(CNavEventHub::Instance()->Subscribe(HubEvent::StoredRoutes, new CountingCommand(refreshed), 0));
    const std::shared_ptr<int> followed = std::make_shared<int>(0);

    // No selection: no question, nothing deleted.
    manager->SetSelectedIndex(0);
    Run(new CDeleteStoredRouteCmd(CDeleteStoredRouteCmd::kAsk));
    EXPECT_TRUE(kit.requesters->calls.empty());

    // "No" discards the follow-up and deletes nothing.
    manager->SetSelectedIndex(2);
    auto* followUp = new CountingCommand(followed);
    Run(new CDeleteStoredRouteCmd(CDeleteStoredRouteCmd::kAsk, followUp));
    ASSERT_EQ(kit.requesters->calls, std::vector<std::string>{"question T359|T130|T129"});
    // This question offers "no" first and "yes" second, so commands[0] is the refusal and
    // commands[1] the deletion. The requester only records them; the test presses a button by
    // running the matching command itself.
    ASSERT_EQ(kit.requesters->commands.size(), 2u);
    ASSERT_NE(kit.requesters->commands[0], nullptr);
    Run(kit.requesters->commands[0]);
    EXPECT_EQ(*followed, 0);
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(manager->GetSelectedIndex(), 2);

    // "Yes" deletes the selected route, posts the follow-up and refreshes the route lists.
    kit.requesters->calls.clear();
    // Emptied so that indexes 0 and 1 mean the buttons of the next question.
    kit.requesters->commands.clear();
    // Compared as a difference, because subscribing may already have run the counting command.
    const int before = *refreshed;
    followUp = new CountingCommand(followed);
    Run(new CDeleteStoredRouteCmd(CDeleteStoredRouteCmd::kAsk, followUp));
    ASSERT_EQ(kit.requesters->commands.size(), 2u);
    Run(kit.requesters->commands[1]);
    EXPECT_EQ(*followed, 1);
    EXPECT_EQ(*refreshed, before + 1);
    // Selection 2 in the list Alpha, Beta is Beta, so Alpha is the route that stays.
    EXPECT_EQ(Files(folder), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(manager->GetSelectedIndex(), 0);

    // Without a follow-up the "no" button has no command.
    kit.requesters->commands.clear();
    manager->SetSelectedIndex(1);
    Run(new CDeleteStoredRouteCmd(CDeleteStoredRouteCmd::kAsk));
    ASSERT_EQ(kit.requesters->commands.size(), 2u);
    EXPECT_EQ(kit.requesters->commands[0], nullptr);

    // An unknown mode does nothing.
    Run(new CDeleteStoredRouteCmd(7));
    EXPECT_EQ(manager->GetSelectedIndex(), 1);
    EXPECT_EQ(Files(folder), std::vector<std::string>{"Alpha"});
}

// The index is a position in the list the user picked from: a tour's list deletes from the
// tour's storage, never a route of the session's own storage.
TEST_F(StoredDestinationCmds, ATourListDeletesFromItsOwnStorage)
{
    // Both folders hold two routes, so index 1 is valid in either, and a deletion in the wrong
    // storage would take Home instead of Alpha. kDelete goes ahead without the question.
    const std::filesystem::path own = Routes(SessionRoutes(), {"Home", "Work"});
    const std::filesystem::path tours = Routes(L"\\Tours", {"Alpha", "Beta"});
    manager->SelectRouteStorage(1, L"\\Tours");
    manager->SetSelectedIndex(1);
    Run(new CDeleteStoredRouteCmd(CDeleteStoredRouteCmd::kDelete));
    EXPECT_EQ(Files(tours), std::vector<std::string>{"Beta"});
    EXPECT_EQ(Files(own), (std::vector<std::string>{"Home", "Work"}));
}

TEST_F(StoredDestinationCmds, ListDialogItemRequester)
{
    const std::shared_ptr<ITargetStorage> favourites = session->GetFavorites();
    ASSERT_TRUE(favourites);
    favourites->Clear();
    // A chain the map does not hold stays unresolved.
    ASSERT_TRUE(favourites->Insert(PositionTarget(), -1, kDuplicateKeepBoth));
    ASSERT_TRUE(favourites->Insert(Target(L"Nowhere"), -1, kDuplicateKeepBoth));
    // GetAt counts from 0 while the manager's selection counts from 1: this is selection 1 of the
    // table below, and it has to be valid for the "resolved" row.
    ASSERT_TRUE(favourites->GetAt(0)->IsValid());
    manager->SetSearchMode(1);
    CListDialogItemRequester requester;

    // Selection 0 and a selection beyond the list give the same record and no message; only the
    // unresolved entry raises one. The coordinates come from the point 11.5, 48.25 in
    // PositionTarget, printed with six decimals.
    const struct {
        const char* name;
        int32_t selected;
        std::string expected;
        std::string second;
        std::vector<std::string> popups;
    } cases[] = {
        {"no selection", 0, "f3 s2 i1 o111111  | |* |* |* |*", "", {}},
        {"no such entry", 5, "f3 s2 i1 o111111  | |* |* |* |*", "", {}},
        {"resolved", 1, "f8 s0 i1 o000000  |T354 |* |* |* |*", "Long: 11.500000, Lat: 48.250000", {}},
        {"unresolved", 2, "f0 s2 i1 o111111  |Nowhere |* |* |* |*", "Dover", {"message T569|T371"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        kit.requesters->calls.clear();
        manager->SetSelectedIndex(k.selected);
        SearchDialogSettings record;
        // GetData returns true even when no entry is found; the record alone tells the difference.
        EXPECT_TRUE(requester.GetData(record));
        EXPECT_EQ(Describe(record), k.expected);
        EXPECT_EQ(Narrow(record.Line(1).secondText), k.second);
        EXPECT_EQ(kit.requesters->calls, k.popups);
    }
}

TEST_F(StoredDestinationCmds, RouteListItemRequesterByStorageKind)
{
    Routes(SessionRoutes(), {"Home"});
    Routes(L"\\Tours", {"Alpha", "Beta"});
    CRouteListItemRequester requester;
    // Kinds 1 and 2 read the same folder, but the o part of the record differs for a chosen route:
    // 111111 for kind 1, 000000 for kind 2 and for the session's own storage, kind 0. Without a
    // selection the record equals the one the target lists give for a missing entry.
    const struct {
        int32_t kind;
        int32_t selected;
        std::string expected;
    } cases[] = {
        {1, 0, "f3 s2 i1 o111111  | |* |* |* |*"},
        {1, 2, "f8 s0 i1 o111111  |Beta |* |* |* |*"},
        {2, 1, "f8 s0 i1 o000000  |Alpha |* |* |* |*"},
        {0, 1, "f8 s0 i1 o000000  |Home |* |* |* |*"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.kind) + "/" + std::to_string(k.selected));
        manager->SelectRouteStorage(k.kind, k.kind == 0 ? L"" : L"\\Tours");
        manager->SetSelectedIndex(k.selected);
        SearchDialogSettings record;
        EXPECT_TRUE(requester.GetData(record));
        EXPECT_EQ(Describe(record), k.expected);
    }
}
