#pragma once
// The generated town with its routing data set written under a device root of its own, and
// the town's roads standing in for the map objects behind the retrieval engine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "mapdata/kwa_dataset.h"
#include "platform/file.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/routing_gen.h"
#include "tools/mapgen/town_links.h"

using mapgen::TownLinks;

class TownRouting : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        town_ = new mapgen::RoadNetwork(mapgen::MakeTown(3, 400));
        files_ = new mapgen::MapFiles;
        std::string error;
        ASSERT_TRUE(mapgen::BuildMapFiles(*town_, {}, *files_, &error)) << error;
        ASSERT_TRUE(mapgen::BuildRoutingFiles(*town_, files_->roadIds, {}, *files_, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete town_;
        delete files_;
    }
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("kwads." + std::to_string(std::random_device{}()) + "." +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "." +
                 std::to_string(counter++));
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(*files_, root_ / "Town", &error)) << error;
        previousRoot_ = plat::GetDeviceRoot();
        plat::SetDeviceRoot(root_);
        links_ = std::make_shared<TownLinks>();
        for (size_t r = 0; r < town_->roads.size(); ++r)
            links_->roads[uint32_t(files_->roadIds[r])] = &town_->roads[r];
    }
    void TearDown() override
    {
        plat::SetDeviceRoot(previousRoot_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    static std::wstring RdPath() { return L"\\Town\\kwa\\Town.rd"; }
    std::filesystem::path KwaFolder() const { return root_ / "Town" / "kwa"; }
    six::RefCntPtr<KwaDataset> Open() { return OpenKwaDataset(RdPath(), links_); }
    // The even id of the optimized link of the level that holds the map link; -1 when none does.
    static uint32_t RunOf(KwaDataset& set, uint32_t mapLink, uint16_t level)
    {
        for (uint32_t u : set.GetOptimizedLinks(mapLink))
            if (set.GetLevelOfLink(u) == level)
                return u & ~1u;
        return 0xFFFFFFFFu;
    }
    static int32_t LastCode()
    {
        const ComponentError* e = GetLastComponentError();
        return e && e->GetComponent() == 13 ? e->GetCode() : 0;
    }

    static inline mapgen::RoadNetwork* town_ = nullptr;
    static inline mapgen::MapFiles* files_ = nullptr;
    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
    std::shared_ptr<TownLinks> links_;
};
