#pragma once
// A map folder with a junction picture archive built at run time, mounted as the map opens it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/sfs.h"
#include "base/tests/file_test_root.h"
#include "mapdata/map_archive_mount.h"
#include "tools/jctwriter/jct_writer.h"
#include "tools/sfs/sfs_writer.h"

// Picture ids of the test bank and their colours (0xAARRGGBB).
namespace jct {
constexpr int32_t kStreets = 10; // 160 x 80, opaque grey
constexpr int32_t kBridge = 11;  // 160 x 80, a green band in rows 20-29, clear elsewhere
constexpr int32_t kArrow = 20;   // 40 x 20, red left half, clear right half
constexpr int32_t kSign = 30;    // 30 x 10, opaque blue
constexpr int32_t kBroken = 40;  // not a picture
} // namespace jct

class JunctionFixture : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        SFS_AddUser(&tag_);
        ASSERT_TRUE(SFS_Init());
        std::map<int32_t, std::vector<uint8_t>> pictures;
        pictures[jct::kStreets] = jctwriter::MakePng(160, 80, [](int32_t, int32_t) { return 0xFF808080u; });
        pictures[jct::kBridge] =
            jctwriter::MakePng(160, 80, [](int32_t, int32_t y) { return y >= 20 && y < 30 ? 0xFF00FF00u : 0u; });
        pictures[jct::kArrow] =
            jctwriter::MakePng(40, 20, [](int32_t x, int32_t) { return x < 20 ? 0xFFFF0000u : 0u; });
        pictures[jct::kSign] = jctwriter::MakePng(30, 10, [](int32_t, int32_t) { return 0xFF0000FFu; });
        pictures[jct::kBroken] = {1, 2, 3, 4};
        bank_ = jctwriter::BuildBank(pictures);
        WriteHost("Maps/JunctionView/Town.jct", Text(jctwriter::BuildJunctionArchive(bank_)));
        ASSERT_TRUE(mount_.Mount(L"\\Maps\\JunctionView\\Town.jct"));
    }
    void TearDown() override
    {
        mount_.Release();
        SFS_ReleaseUser(&tag_);
        FileTestRoot::TearDown();
    }
    static std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    std::vector<uint8_t> bank_;
    MapArchiveMount mount_;
    int tag_ = 0;
};
