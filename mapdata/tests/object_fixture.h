/*
 * Carries objects from specs to an open index in separate steps: Build fills files in memory,
 * PutFiles stores both parts in the device folder, and Open reads them back through index. Write
 * joins the first two. Between Build and PutFiles a test can change the bytes or put them
 * somewhere else, while the ids and rectangles in files stay at hand as expected values.
 */
#pragma once
// An object index written by our own writer into the device folder, and random objects.
#include <random>
#include <string>
#include <vector>

#include "mapdata/object_index.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/objects/object_writer.h"

class ObjectIndexTest : public MapFileTest {
protected:
    void TearDown() override
    {
        index.Close();
        MapFileTest::TearDown();
    }
    bool Build(const std::vector<objectwriter::ObjectSpec>& objects, const objectwriter::IndexOptions& options = {})
    {
        std::string error;
        if (!objectwriter::BuildObjectIndex(objects, options, files, &error)) {
            // A refused build is reported here with the writer's reason; the false lets the caller
            // stop as well.
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }
    void PutFiles() const
    {
        Put(L"\\Maps\\Obj.rid", files.rid);
        Put(L"\\Maps\\Obj.dat", files.dat);
    }
    bool Write(const std::vector<objectwriter::ObjectSpec>& objects, const objectwriter::IndexOptions& options = {})
    {
        if (!Build(objects, options))
            return false;
        PutFiles();
        return true;
    }
    // base has no extension, because the index file and the data file share it.
    bool Open(uint32_t indexBlocks = 50, uint32_t dataBlocks = 10, const std::wstring& base = L"\\Maps\\Obj")
    {
        return index.Open(base, indexBlocks, dataBlocks);
    }

    objectwriter::IndexFiles files;
    ObjectIndex index;
};

// Lines (2 to maxPoints points, small and large steps) and points, coordinates multiples
// of 10 micro-degrees within +-50 degrees.
inline std::vector<objectwriter::ObjectSpec> RandomObjects(size_t count, uint32_t seed, int maxPoints = 12)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> coord(-5000000, 5000000); // units of 10 micro-degrees
    std::uniform_int_distribution<int32_t> step(-300, 300);
    std::uniform_int_distribution<int32_t> points(2, maxPoints);
    std::vector<objectwriter::ObjectSpec> objects(count);
    for (size_t i = 0; i < count; ++i) {
        auto& o = objects[i];
        o.typeCode = uint16_t(rng() % 2000);
        o.attribute = uint8_t(rng());
        o.flags = rng();
        o.link = int32_t(rng() % 100000);
        int32_t x = coord(rng);
        int32_t y = coord(rng) / 2;
        // Every fifth object is a single point; of the rest, those with i divisible by 3 get the
        // letter a.
        if (i % 5 == 0) {
            o.typeLetter = 't';
            o.points.push_back({x * 10, y * 10});
            continue;
        }
        o.typeLetter = i % 3 ? 'l' : 'a';
        const int n = points(rng);
        // A scaled step reaches 300 * 200 = 60000 units; with its sign bit that no longer fits two
        // bytes.
        const int32_t scale = i % 7 == 0 ? 200 : 1; // some objects need wider deltas
        for (int p = 0; p < n; ++p) {
            o.points.push_back({x * 10, y * 10});
            x += step(rng) * scale;
            y += step(rng) * scale;
        }
    }
    return objects;
}
