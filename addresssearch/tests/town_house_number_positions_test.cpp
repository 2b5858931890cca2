#include <gtest/gtest.h>

#include <set>

#include "addresssearch/address_detail_reader.h"
#include "addresssearch/street_index_engine.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/address_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

// The town with its street names stored as base names, as a street group finds a street's
// objects by.
class TownHouseNumberPositions : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        mapgen::MapFileOptions options = mapgen::WithStreetRepresentatives();
        options.streetBaseNames = true;
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, options, Host(L"\\Maps\\Town"), files_, &error)) << error;
        dataset_ = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(dataset_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        engine_ = StreetIndexEngine::CreateStreetIndex(dataset_.Get());
        ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    }
    void TearDown() override
    {
        engine_.Reset();
        dataset_.Reset();
        MapFileTest::TearDown();
    }

    mapgen::RoadNetwork town_;
    mapgen::MapFiles files_;
    MapDatasetPtr dataset_;
    StreetIndexEnginePtr engine_;
};

// Every numbered road's first and last number on either side lies on that road: the address
// files name the street's objects in the city, and a range of any span holds the number.
TEST_F(TownHouseNumberPositions, EachRoadsRangeEndsLieOnThatRoad)
{
    const addresswriter::StreetNumbering numbering = addresswriter::NumberStreets(mapgen::StreetIndexKeys(town_));
    six::RefCntPtr<AddressDetailReader> reader = engine_->CreateAddressDetailReader();
    ASSERT_TRUE(reader);
    size_t checked = 0;
    // Forty numbers over the first streets are enough to tell; each lookup reads the files.
    for (size_t r = 0; r < town_.roads.size() && checked < 40; ++r) {
        const mapgen::Road& road = town_.roads[r];
        if (road.street < 0)
            continue;
        NameIndexHit streetHit;
        streetHit.name = std::wstring(town_.streets[size_t(road.street)].name.begin(),
                                      town_.streets[size_t(road.street)].name.end());
        streetHit.groupRecord = numbering.inGroup[size_t(road.street)];
        streetHit.indexRecord = numbering.number[size_t(road.street)];
        NameIndexHit cityHit;
        cityHit.reference = static_cast<uint32_t>(files_.cityAreaKeys[size_t(road.city)]);
        for (const mapgen::HouseNumberRange& side : {road.left, road.right}) {
            if (side.first == 0 || side.first == side.last)
                continue;
            for (uint32_t number : {side.first, side.last}) {
                SCOPED_TRACE(testing::Message() << "road " << r << " number " << number);
                std::vector<MapPlaceResultPtr> places;
                uint8_t found = 0;
                ASSERT_TRUE(
                    reader->FindHouseNumberPositions(StreetHit(streetHit), CityHit(cityHit), number, places, found));
                EXPECT_EQ(found, 1);
                std::set<uint32_t> objects;
                for (const MapPlaceResultPtr& place : places)
                    objects.insert(place->GetObjectNumber());
                EXPECT_EQ(objects.count(static_cast<uint32_t>(files_.roadIds[r])), 1u);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 40u);
}

} // namespace
