/*
 * Runs an onboard server against a generated town database on disk, with real map data and routing
 * but with fakes for the street index and the traffic engine. The fixture writes the database and
 * gives the server factories that return its own two fakes, so a test and the server work on the
 * same objects. The fakes log what they are asked to open and accept or refuse by a flag; a test
 * sets the flag, opens the server, then reads back the log and the server's state. The damage test
 * takes only the paths from the server's configuration and opens the routing set and the traffic
 * tables itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/component_error.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "navilib/onboard_server.h"
#include "navilib/tests/town_database.h"
#include "tmc/tmc_tables.h"
#include "tools/mapgen/tmc_files.h"

using namespace Onboard;

namespace {

struct FakeStreetIndex : IServerStreetIndex {
    bool IsOpen() override { return open; }
    // The path is logged before the answer is chosen, so refused attempts count in the log as
    // well. A refusal also clears the open flag, even when an earlier open had been accepted.
    bool Open(const std::wstring& path) override
    {
        opened.push_back(path);
        open = accept;
        return accept;
    }
    void Close() override { open = false; }
    bool open = false;
    bool accept = true;
    std::vector<std::wstring> opened;
};

struct FakeTmcEngine : ITmcEngine {
    // Disconnecting here, in the most derived destructor, happens before the members and the base
    // are torn down.
    ~FakeTmcEngine() override { DisconnectAll(); }
    int32_t GetTableNumber() override { return 1; }
    void OnDecodedData(const TmcDecodedData*) override {}
    bool IsOpen() override { return open; }
    // Folder and language are logged for refused opens too. After a refused language the last
    // entry therefore shows which one the server asked for at the end.
    bool Open(const std::wstring& folder, const std::wstring&, six::IntfPtr<IRetrievalEngine>,
              six::RefCntPtr<IServerStreetIndex>, int32_t language) override
    {
        folders.push_back(folder);
        languages.push_back(language);
        open = accept;
        return accept;
    }
    void Close() override { open = false; }
    bool open = false;
    bool accept = true;
    std::vector<std::wstring> folders;
    std::vector<int32_t> languages;
};

class ServerOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        MakeTownDatabase(root_);
        // Both factories hand out the fixture's existing fake instead of a new one. They capture
        // the fixture by pointer, so the server must not use them after the fixture is gone.
        parts.createStreetIndex = [this](six::IntfPtr<IRetrievalEngine>) {
            return six::RefCntPtr<IServerStreetIndex>(streetIndex);
        };
        parts.createTmcEngine = [this] { return six::RefCntPtr<ITmcEngine>(tmc); };
    }
    void TearDown() override
    {
        // The server goes first, while the things the base fixture set up are still there.
        server.Reset();
        TownRouting::TearDown();
    }
    // Creates a server on a fresh map dataset and stores it in the fixture, which drops the server
    // of an earlier call. The returned reference is good only until the next call or TearDown. The
    // cast relies on the factory returning an OnboardServer.
    OnboardServer& Make()
    {
        auto engine = six::IntfPtr<IRetrievalEngine>(MapDataset::Create(MapFileCache::Create(1024)));
        server = CreateIOnboardServer(engine, six::RefCntPtr<IDatasets>(), parts);
        EXPECT_TRUE(server);
        return static_cast<OnboardServer&>(*server);
    }

    // The fixture keeps its own references, so the fakes can still be examined after the server
    // has closed or released them.
    six::RefCntPtr<FakeStreetIndex> streetIndex{new FakeStreetIndex};
    six::RefCntPtr<FakeTmcEngine> tmc{new FakeTmcEngine};
    ServerParts parts;
    six::RefCntPtr<IOnboardServer> server;
};

// Follows one server from closed through open and routing to closed again. Before the open the
// traffic language is -1 and guidance settings are refused; after Close the route, the advice
// service and both fakes must be back in their closed state.
TEST_F(ServerOnTown, OpensCalculatesAndCloses)
{
    OnboardServer& s = Make();
    EXPECT_EQ(std::wstring(s.GetVersion()), L"6.2.10");
    EXPECT_EQ(s.GetTmcLanguage(), -1);
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(s.SetGuidanceSettings(GuidanceSettings{}));
    ASSERT_TRUE(s.Open(nullptr));
    EXPECT_TRUE(s.HasAdviceService());
    EXPECT_TRUE(s.SetAdviceVariant(4));
    EXPECT_EQ(s.GetAdviceVariant(), 4);
    EXPECT_TRUE(s.IsOpen());
    ASSERT_EQ(streetIndex->opened.size(), 1u);
    // The comparison is on the exact text, mixed separators included, so a change in how the
    // configuration joins its paths shows up here.
    EXPECT_EQ(streetIndex->opened[0], L"\\Town/maps\\Town.lvl");
    // The first TMC open takes the configuration's language.
    EXPECT_EQ(s.GetTmcLanguage(), 5);
    ASSERT_EQ(tmc->folders.size(), 1u);
    EXPECT_EQ(tmc->folders[0], L"\\Town/tmc");

    RoutePlannerPtr planner;
    s.GetRoutePlanner(planner);
    ASSERT_TRUE(planner);
    ASSERT_TRUE(planner->Open(s.Configuration().GetKwaPath()));
    // Takes the middle shape point of a road, for example index 2 of 5, and projects it onto that
    // road's link. This needs the town's roads and the file set's road ids to share one index.
    const auto onRoad = [&](size_t road) {
        const auto& p = town_->roads[road].points;
        return planner->ProjectPointOnLink(MicroDegreesToDegrees(p[p.size() / 2]), files_->roadIds[road]);
    };
    RouteResult route;
    planner->CalculateRoute(route, onRoad(0), onRoad(town_->roads.size() - 1), nullptr);
    EXPECT_EQ(route.status, kRouteStatusUsable);

    PositioningSystemPtr positioning;
    s.GetPositioningSystem(positioning);
    EXPECT_TRUE(positioning);

    ASSERT_TRUE(s.Close());
    EXPECT_FALSE(s.IsOpen());
    // The test still holds its planner pointer, so the object lives on; Close has to close it
    // anyway and not wait for the last reference to go.
    EXPECT_FALSE(planner->IsOpen());
    EXPECT_FALSE(streetIndex->open);
    EXPECT_FALSE(tmc->open);
    EXPECT_EQ(s.GetCurrentRoute().status, kRouteStatusNone);
    EXPECT_FALSE(s.HasAdviceService());
}

// The configuration names the routing set and the traffic tables with mixed separators
// ("\Town/kwa\Town.rd", "\Town/tmc"); the database folder's list covers both, each set
// checked by its own files.
TEST_F(ServerOnTown, DamagedRoutingAndTrafficFilesAreRefusedUnderTheConfiguredPaths)
{
    // The traffic tables are built into a copy, which leaves the fixture's own file set as it was.
    mapgen::MapFiles database = *files_;
    mapgen::BuildTmcFiles(*town_, files_->roadIds, {}, database);
    ASSERT_TRUE(mapgen::WriteMapFolder(database, root_ / "Town"));
    const NavigationServerConfig& config = Make().Configuration();
    const std::wstring kwaPath = config.GetKwaPath(), tmcFolder = config.GetTmcFolder();
    // Guards the premise of the test: without a forward slash in the configured path, mixed
    // separators would not be exercised.
    ASSERT_NE(kwaPath.find(L'/'), std::wstring::npos);
    ASSERT_TRUE(OpenKwaDataset(kwaPath, links_));
    TmcTables tables;
    ASSERT_TRUE(tables.Open(tmcFolder, L"", -1));
    for (const char* file : {"kwa/Town2.kwa", "kwa/S2O.fsr", "kwa/C2KWA.dat", "tmc/Locations.txt", "tmc/Events0.txt"}) {
        SCOPED_TRACE(file);
        // The folder decides which set must fail. Damage under kwa/ must stop the routing set and
        // leave the traffic tables opening, and the other way round for tmc/.
        const bool routing = std::string(file).rfind("kwa/", 0) == 0;
        const std::filesystem::path path = root_ / "Town" / file;
        std::string bytes;
        {
            // The inner block closes the reading stream before the same file is written again.
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), 40u);
        std::string changed = bytes;
        // Flips one bit of the middle byte. The length stays the same, so only a check of the
        // content can notice. With the smallest size let through, 41 bytes, the changed byte is at
        // index 20.
        changed[bytes.size() / 2] ^= 0x04;
        // The temporary stream is closed at the end of this statement, so the damaged bytes are
        // written out before the set is opened.
        std::ofstream(path, std::ios::binary) << changed;
        // Without this, an error left by the previous round could pass for the one expected now.
        ClearComponentError();
        EXPECT_EQ(bool(OpenKwaDataset(kwaPath, links_)), !routing);
        if (routing) {
            EXPECT_EQ(LastCode(), kRoutingErrorDamaged);
        }
        EXPECT_EQ(tables.Open(tmcFolder, L"", -1), routing);
        if (!routing) {
            const ComponentError* e = GetLastComponentError();
            EXPECT_TRUE(e && e->GetComponent() == kTmcComponent && e->GetCode() == kTmcDamagedTables);
        }
        // Puts the good bytes back, so that the next round has just one damaged file.
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

TEST_F(ServerOnTown, FailingStreetIndexFailsOpenButFailingTrafficTablesDoNot)
{
    OnboardServer& s = Make();
    tmc->accept = false;
    EXPECT_TRUE(s.Open(nullptr));
    // The open succeeded without traffic tables, and the language stays at its unset value.
    EXPECT_EQ(s.GetTmcLanguage(), -1);
    streetIndex->accept = false;
    EXPECT_FALSE(s.Open(nullptr));
    // The map data stay open.
    EXPECT_TRUE(s.IsOpen());
}

TEST_F(ServerOnTown, TrafficLanguageWhileClosedIsUsedByTheNextOpen)
{
    OnboardServer& s = Make();
    EXPECT_TRUE(s.SetTmcLanguage(9));
    // While the map is closed the language is only remembered; the engine is not asked to open
    // anything.
    EXPECT_TRUE(tmc->languages.empty());
    ASSERT_TRUE(s.Open(nullptr));
    EXPECT_EQ(tmc->languages.back(), 9);
    // An open map: the tables are reopened; a refused language keeps the old one.
    tmc->accept = false;
    EXPECT_FALSE(s.SetTmcLanguage(3));
    EXPECT_EQ(s.GetTmcLanguage(), 9);
    // Refused opens are logged as well, so a last entry of 9 shows that the server did not stop at
    // an attempt with 3.
    EXPECT_EQ(tmc->languages.back(), 9);
    tmc->accept = true;
    EXPECT_TRUE(s.SetTmcLanguage(3));
    EXPECT_EQ(s.GetTmcLanguage(), 3);
}

TEST_F(ServerOnTown, ErrorsOfMissingEngineAndMissingDatabase)
{
    ClearComponentError();
    // A missing retrieval engine does not make creation fail. The server exists, carries the error
    // from the start and hands out no positioning system.
    server = CreateIOnboardServer(six::IntfPtr<IRetrievalEngine>(), six::RefCntPtr<IDatasets>(), parts);
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->GetLastError());
    EXPECT_EQ(server->GetLastError()->GetComponent(), kServerComponent);
    EXPECT_EQ(server->GetLastError()->GetCode(), kServerNoRetrievalEngine);
    PositioningSystemPtr positioning;
    server->GetPositioningSystem(positioning);
    EXPECT_FALSE(positioning);

    // Removed before the server is created, so that an open without a path has no database to fall
    // back on.
    std::filesystem::remove(root_ / "Windows" / "Drelk.ini");
    OnboardServer& s = Make();
    EXPECT_FALSE(s.Open(nullptr));
    ASSERT_TRUE(s.GetLastError());
    EXPECT_EQ(s.GetLastError()->GetCode(), kServerNoDatabase);
    // A path given to Open is recorded first.
    EXPECT_TRUE(s.Open(L"\\Town"));
    EXPECT_EQ(s.Configuration().GetDatabasePath(), L"\\Town");
}

} // namespace

namespace {

// Keeps the pointers it is given, not copies, so they may be followed only while the sender's
// position still exists.
class PositionSubscriber : public ListenerTarget {
public:
    ~PositionSubscriber() { DisconnectAll(); }
    void OnPosition(const PositionInfo* position) { seen.push_back(position); }
    std::vector<const PositionInfo*> seen;
};

TEST_F(ServerOnTown, PositionsReachTheServersListAndADatabaseTheServerCannotOpenIsNotSelected)
{
    OnboardServer& s = Make();
    PositionSubscriber subscriber;
    // The subscriber listens on the server's list while the position is sent on the positioning
    // system's list, so it arrives only if the server passes it on.
    ASSERT_TRUE(ConnectListener(s.positionList, &subscriber, &PositionSubscriber::OnPosition));
    PositioningSystemPtr positioning;
    s.GetPositioningSystem(positioning);
    ASSERT_TRUE(positioning);
    PositionInfo position{};
    const PositionInfo* event = &position;
    NotifyListeners(positioning->PositionListeners(), event);
    ASSERT_EQ(subscriber.seen.size(), 1u);
    EXPECT_EQ(subscriber.seen[0], &position);

    // A second database, offered as a map file.
    std::ofstream(root_ / "Town" / "Extra.map") << "x";
    auto list = s.Configuration().GetDatabaseList(true);
    ASSERT_FALSE(list->empty());
    EXPECT_FALSE(s.IsOpen());
    // The map file is no real map: the server refuses it and the old path stays.
    bool selected = (*list)[0]->Select();
    EXPECT_FALSE(selected);
    EXPECT_EQ(s.Configuration().GetDatabasePath(), L"\\Town");
}

} // namespace
