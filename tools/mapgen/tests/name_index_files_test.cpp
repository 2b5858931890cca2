#include <gtest/gtest.h>

#include "tools/mapgen/name_index_files.h"

namespace {

// The address input takes a city of kind 0 as a place without streets and offers it only to
// be checked on the map, so a city whose streets can be typed must not have kind 0.
TEST(CityIndexRecords, ACityWithStreetsHasTheStreetKindAndOneWithoutHasKindZero)
{
    mapgen::RoadNetwork network;
    network.cities.resize(3);
    network.cities[0].name = "Without";
    network.cities[1].name = "With";
    network.cities[2].name = "Also";
    network.streets.push_back({"Main Street", 1, {}});
    network.streets.push_back({"High Street", 2, {}});
    mapgen::MapFiles files;
    files.cityAreaKeys = {10, 20, 30};
    const auto records = mapgen::CityIndexRecords(network, files);
    ASSERT_EQ(records.size(), 3u);
    const uint8_t kinds[] = {0, mapgen::kCityKindWithStreets, mapgen::kCityKindWithStreets};
    for (size_t c = 0; c < records.size(); ++c) {
        EXPECT_EQ(records[c].name, network.cities[c].name);
        EXPECT_EQ(records[c].kind, kinds[c]) << c;
        EXPECT_TRUE(records[c].flag) << c;
        EXPECT_EQ(records[c].reference, static_cast<uint32_t>(files.cityAreaKeys[c]));
    }
    EXPECT_NE(mapgen::kCityKindWithStreets, 0);
}

} // namespace
