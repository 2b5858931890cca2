#pragma once
// Routing levels written to a temporary device root with the level writer, a stand-in for
// the map geometry behind the retrieval adapter, and small graphs with positions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapdata/kwa_level.h"
#include "mapdata/kwa_level_in_memory.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/kwa/kwa_level_writer.h"

// Map links by id; a graph link's first map link is the link itself unless mapped.
class FakeGeometry final : public KwaLinkGeometrySource {
public:
    bool IsEngineOpen() const override { return open; }
    uint32_t FirstMapLink(uint32_t linkId) override
    {
        const auto it = mapLinks.find(linkId);
        return it == mapLinks.end() ? linkId : it->second;
    }
    bool GetLinkGeometry(uint32_t mapLinkId, std::vector<GeoPoint>& points) override
    {
        ++reads;
        const auto it = lines.find(mapLinkId);
        if (it == lines.end())
            return false;
        points = it->second;
        return true;
    }
    bool open = true;
    int reads = 0;
    std::map<uint32_t, uint32_t> mapLinks;
    std::map<uint32_t, std::vector<GeoPoint>> lines;
};

// A device root of its own for each test.
class KwaLevelDir : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot_.emplace("kwalevel");
        root_ = deviceRoot_->Path();
        std::filesystem::create_directories(root_ / "Kwa");
    }
    void TearDown() override { deviceRoot_.reset(); }

    struct WriteOptions {
        bool stored = false;   // compact pages, expanded when read
        bool separated = true; // with the ".sep" companion
        bool index = true;
    };
    // Writes name.kwa (+ name.sep, name.idx) and gives the parameters to open it with.
    KwaLevelParams Write(const kwawriter::LevelFiles& files, const std::string& name, WriteOptions options)
    {
        const std::filesystem::path dir = root_ / "Kwa";
        EXPECT_TRUE(
            kwawriter::WriteBytes(dir / (name + ".kwa"), options.stored ? files.level.stored : files.level.working));
        if (options.separated) {
            EXPECT_TRUE(kwawriter::WriteBytes(dir / (name + ".sep"), files.companion));
        }
        if (options.index) {
            EXPECT_TRUE(kwawriter::WriteBytes(dir / (name + ".idx"), files.index));
        }
        KwaLevelParams params;
        const std::wstring wide(name.begin(), name.end());
        params.graphPath = L"\\Kwa\\" + wide + L".kwa";
        params.indexPath = L"\\Kwa\\" + wide + L".idx";
        params.endPosition = files.level.endPosition;
        params.rect = files.rect;
        params.pageSize = files.graph.pageSize;
        // Opened as separated: without the companion file the positions come from the engine.
        params.separated = true;
        params.expandPages = options.stored;
        return params;
    }
    std::filesystem::path Host(const std::string& name) const { return root_ / "Kwa" / name; }

    std::optional<TemporaryDeviceRoot> deviceRoot_;
    std::filesystem::path root_;
};

// count nodes at random places in [x0, x0 + w] × [y0, y0 + h]; node i links to i - 1 and
// i + 1 (ring), the link between i and i + 1 carrying id 10 + i at both ends.
inline std::vector<kwawriter::PlacedNode> RandomNodes(uint32_t count, uint32_t seed, float x0 = 13.0f, float y0 = 52.0f,
                                                      float w = 0.5f, float h = 0.3f)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> ux(x0, x0 + w), uy(y0, y0 + h);
    std::vector<kwawriter::PlacedNode> nodes(count);
    for (uint32_t i = 0; i < count; ++i) {
        nodes[i].x = ux(random);
        nodes[i].y = uy(random);
        const uint32_t next = (i + 1) % count;
        const uint32_t prev = (i + count - 1) % count;
        nodes[i].node.links.push_back({next, 10, kwawriter::LinkAttributes(2, 5, 1), 10 + i});
        nodes[i].node.links.push_back({prev, 10, kwawriter::LinkAttributes(2, 5, 0), 10 + prev});
    }
    return nodes;
}

inline kwawriter::LevelFiles BuildFiles(const std::vector<kwawriter::PlacedNode>& nodes, uint32_t pageSize,
                                        uint32_t cellCapacity)
{
    kwawriter::LevelFiles files;
    std::string error;
    EXPECT_TRUE(kwawriter::BuildLevelFiles(nodes, pageSize, cellCapacity, files, &error)) << error;
    return files;
}
