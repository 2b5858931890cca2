#pragma once
// The generated town opened as a map with its street index, behind a component context.
#include <memory>
#include <string>

#include "addresssearch/street_index_engine.h"
#include "base/tests/fake_component_context.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/town_folder.h"

class TownContext : public FakeComponentContext {
public:
    TownContext() : FakeComponentContext(true) {}
    void GetStreetIndex(six::RefCntPtr<StreetIndexEngine>& out) override { out = engine; }
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override { out = six::IntfPtr<IRetrievalEngine>(dataset); }
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override { return app; }

    StreetIndexEnginePtr engine;
    MapDatasetPtr dataset;
    std::shared_ptr<IAppFunctionality> app;
};

class TownTest : public MapFileTest {
protected:
    void SetUp() override {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        ShapeTown(town_);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, TownOptions(), Host(L"\\Maps\\Town"), files_,
                                            &error))
            << error;
        cache_ = MapFileCache::Create(1024);
        raw_ = six::RefCntPtr<TownContext>(new TownContext);
        raw_->dataset = MapDataset::Create(cache_);
        ASSERT_TRUE(raw_->dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
        raw_->engine = StreetIndexEngine::CreateStreetIndex(raw_->dataset.Get());
        ASSERT_TRUE(raw_->engine->Open(L"\\Maps\\Town\\Town.lvl"));
        context_ = six::IntfPtr<IComponentContext>(raw_);
    }
    // Changes the town before its files are written.
    virtual void ShapeTown(mapgen::RoadNetwork&) {}
    virtual mapgen::MapFileOptions TownOptions() { return mapgen::WithStreetRepresentatives(); }
    void TearDown() override {
        context_.Reset();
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
    six::RefCntPtr<TownContext> raw_;
    six::IntfPtr<IComponentContext> context_;
};
