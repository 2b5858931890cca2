#pragma once
// The generated town with its routing data set written under a device root of its own, and
// the town's roads standing in for the map objects behind the retrieval engine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "mapdata/kwa_dataset.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mapgen/town_links.h"

using mapgen::TownLinks;

class TownRouting : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        town_ = new mapgen::RoadNetwork(mapgen::MakeTown(3, 400));
        files_ = new mapgen::MapFiles;
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(*town_, mapgen::WithRouting(), *files_, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete town_;
        delete files_;
    }
    void SetUp() override
    {
        deviceRoot_.emplace("kwads");
        root_ = deviceRoot_->Path();
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(*files_, root_ / "Town", &error)) << error;
        links_ = std::make_shared<TownLinks>();
        for (size_t r = 0; r < town_->roads.size(); ++r)
            links_->roads[uint32_t(files_->roadIds[r])] = &town_->roads[r];
    }
    void TearDown() override { deviceRoot_.reset(); }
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
    std::optional<TemporaryDeviceRoot> deviceRoot_;
    std::filesystem::path root_;
    std::shared_ptr<TownLinks> links_;
};
