#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "navilib/onboard_server.h"
#include "navilib/tmc_parts.h"
#include "platform/clock.h"
#include "tmc/tmc_engine.h"
#include "tools/mapgen/tmc_files.h"
#include "navilib/tests/town_database.h"

using namespace Onboard;

namespace {

struct Added : ListenerTarget {
    ~Added() { DisconnectAll(); }
    void OnAdded(const TmcMessage* m) { ids.push_back(m->id); }
    std::vector<uint32_t> ids;
};

// The onboard server with the TMC subsystem's own engine and jobs on the generated town (a suite
// name of its own: CTest knows each suite by its name).
class TmcPartsOnTown : public TownRouting {};

TEST_F(TmcPartsOnTown, ServerRunsTheTrafficEngineAndDecodingJobOfTheTmcParts)
{
    namespace fs = std::filesystem;
    const fs::path town = root_ / "Town";
    MakeTownDatabase(root_);
    std::string error;
    ASSERT_TRUE(mapgen::WriteTmcFiles(*town_, files_->roadIds, {3, 0}, town, &error)) << error;
    const auto locations = mapgen::TownLocations(*town_, files_->roadIds);
    ASSERT_GT(locations.size(), 2u);

    // The recording the tuner driver replays: one closure on the town's first chain.
    std::vector<plat::TunerRecord> records = {tmcwriter::SystemInfoGroup(0x1234, 3)};
    tmcwriter::MessageFields m;
    m.event = 401;
    m.location = locations[1].code;
    m.extent = 1;
    for (const auto& g : tmcwriter::MessageGroups(0x1234, m))
        records.push_back(g);
    for (auto& r : records)
        r.time = 300;
    ASSERT_TRUE(
        tmcwriter::WriteFile((root_ / "My Documents" / "SIMULATE.RDS").string(), tmcwriter::FormatRecording(records)));

    six::IntfPtr<ITunerDriver> driver;
    CreateTmcTunerDriver(driver);
    ServerParts parts;
    AddTmcParts(parts, [driver] { return driver; });
    auto maps = six::IntfPtr<IRetrievalEngine>(MapDataset::Create(MapFileCache::Create(1024)));
    six::RefCntPtr<IOnboardServer> server = CreateIOnboardServer(maps, six::RefCntPtr<IDatasets>(), parts);
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->Open(nullptr));
    six::RefCntPtr<ITmcEngine> engine;
    server->GetTmcEngine(engine);
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->IsOpen());
    EXPECT_EQ(engine->GetTableNumber(), 3);
    // The language of the configuration has no event table: the tables' own is taken.
    EXPECT_EQ(server->GetTmcLanguage(), 5);
    EXPECT_EQ(static_cast<TmcEngine*>(engine.Get())->GetLanguage(), 0);

    Added added;
    ConnectListener(engine->messageAddedList, &added, &Added::OnAdded);
    six::RefCntPtr<ITmcDecodingJob> job;
    server->StartTmcEventJob(job);
    ASSERT_TRUE(job);
    plat::Sleep(50);
    ASSERT_TRUE(driver->Open(0, 38400, nullptr, false));
    for (int i = 0; i < 300 && !engine->GetMessage(1); ++i)
        plat::Sleep(10);
    const auto message = engine->GetMessage(1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->event, 401);
    EXPECT_TRUE(message->flag);
    EXPECT_FALSE(message->links.empty());
    six::RefCntPtr<ITunerJob> tuner;
    server->StartTunerJob(tuner);
    EXPECT_TRUE(tuner);
    // Destroying the server stops the jobs: their runs end after the cancel.
    server.Reset();
    driver->Close();
    EXPECT_EQ(added.ids, (std::vector<uint32_t>{1}));
}

} // namespace
