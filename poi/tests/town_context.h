/*
 * Generates a small town, writes it as map files and opens it for tests that need real map data.
 * TownTest::SetUp opens the map dataset first, builds the street index on it and stores both in a
 * TownContext, which hands them out through the component context interface. Derived tests change
 * the town or its file options through two virtual hooks that run before the files are written.
 * TearDown lets go of everything before the base fixture cleans up.
 */
#pragma once
// The generated town opened as a map with its street index, behind a component context.
#include <memory>
#include <string>

#include "addresssearch/street_index_engine.h"
#include "base/services/app_functionality.h"
#include "base/tests/fake_component_context.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/town_folder.h"

// The application functionality the town context hands out: every setting reads as its
// default and nothing plays.
class FakeApp : public IAppFunctionality {
public:
    int32_t LoadPoiCategories(const wchar_t*) override { return 0; }
    void SetLanguage(int32_t, int32_t) override {}
    void SetLanguageSettings(const LanguageSettings&) override {}
    void GetLanguageSettings(LanguageSettings&) override {}
    int32_t GetLanguage() override { return 0; }
    void SetDistanceUnit(int32_t) override {}
    int32_t GetDistanceUnit() override { return 0; }
    void SetAnnouncementBeep(bool) override {}
    bool GetAnnouncementBeep() override { return false; }
    void Announce(int32_t) override {}
    void PlaySoundFile(const wchar_t*, const std::wstring&) override {}
    void SetVolume(int32_t) override {}
    int32_t GetVolume() override { return 0; }
    void SetSpeedDependentVolume(bool) override {}
    bool GetSpeedDependentVolume() override { return false; }
    void SetSpeedVolumeTable(const SpeedVolumeTable&) override {}
    bool SetOutputMode(int32_t) override { return true; }
    int32_t GetOutputMode() override { return 0; }
    void StopOutput() override {}
    void SetMute(bool) override {}
    bool IsMuted() override { return false; }
    std::wstring GetProgramFolder() override { return L""; }
    void SetSoundFolder(const wchar_t*) override {}
    void ReleaseCaches() override {}
};

class TownContext : public FakeComponentContext {
public:
    TownContext() : FakeComponentContext(true) {}
    void GetStreetIndex(six::RefCntPtr<StreetIndexEngine>& out) override { out = engine; }
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override
    {
        // The dataset itself serves as the retrieval engine, so both names lead to one object.
        out = six::IntfPtr<IRetrievalEngine>(dataset);
    }
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override { return app; }

    StreetIndexEnginePtr engine;
    MapDatasetPtr dataset;
    // SetUp leaves this empty, so GetAppFunctionality returns null until a test assigns something
    // such as a FakeApp.
    std::shared_ptr<IAppFunctionality> app;
};

class TownTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        // Must come before WriteTownFolder, or the change would be missing from the files.
        ShapeTown(town_);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, TownOptions(), Host(L"\\Maps\\Town"), files_, &error)) << error;
        cache_ = MapFileCache::Create(1024);
        raw_ = six::RefCntPtr<TownContext>(new TownContext);
        raw_->dataset = MapDataset::Create(cache_);
        ASSERT_TRUE(raw_->dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
        // The index is created from the dataset, which therefore has to be open by now.
        raw_->engine = StreetIndexEngine::CreateStreetIndex(raw_->dataset.Get());
        ASSERT_TRUE(raw_->engine->Open(L"\\Maps\\Town\\Town.lvl"));
        context_ = six::IntfPtr<IComponentContext>(raw_);
    }
    // Changes the town before its files are written.
    virtual void ShapeTown(mapgen::RoadNetwork&) {}
    virtual mapgen::MapFileOptions TownOptions() { return mapgen::WithStreetRepresentatives(); }
    void TearDown() override
    {
        context_.Reset();
        // SetUp may have stopped at a failed assertion before the context existed. Engine and
        // dataset are released by hand, so they go even if something else still holds the context,
        // and the index goes before the dataset it was built on.
        if (raw_) {
            raw_->engine.Reset();
            raw_->dataset.Reset();
        }
        raw_.Reset();
        MapFileTest::TearDown();
    }

    mapgen::RoadNetwork town_;
    mapgen::MapFiles files_;
    MapFileCachePtr cache_;
    // The same object as context_, but with its own type, so that tests can reach engine, dataset
    // and app.
    six::RefCntPtr<TownContext> raw_;
    six::IntfPtr<IComponentContext> context_;
};
