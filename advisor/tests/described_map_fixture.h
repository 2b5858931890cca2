#pragma once
// A test over a described map: the device root in a temporary folder, the map written and
// opened, and the route through it.
#include <string>
#include <gtest/gtest.h>

#include "advisor/tests/support/described_map.h"
#include "mapdata/tests/map_file_fixture.h"

class DescribedMapTest : public MapFileTest {
protected:
    void TearDown() override
    {
        route.Reset();
        dataset.Reset();
        MapFileTest::TearDown();
    }

    // Parses, writes and opens the description; the route stands on its first item.
    void Load(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(map.Parse(text, &error)) << error;
        ASSERT_TRUE(map.Write(Host(L"\\Maps\\Town"), &error)) << error;
        dataset = map.Open(L"\\Maps\\Town\\Town.lvl");
        ASSERT_TRUE(dataset);
        route = map.MakeRoute();
        ASSERT_TRUE(route);
    }
    IRetrievalEngine* Engine() const { return dataset.Get(); }
    int32_t Link(const std::string& road) const { return map.LinkOf(road); }
    // A new sequence standing on the route's item at that index.
    RouteItemSequencePtr At(int32_t index) const
    {
        RouteItemSequencePtr at = map.MakeRoute();
        for (int32_t i = 0; i < index; ++i)
            at->Next();
        return at;
    }

    advisortest::DescribedMap map;
    six::RefCntPtr<MapDataset> dataset;
    RouteItemSequencePtr route;
};
