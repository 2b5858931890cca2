/*
 * Checks the area queries of an open dataset against two other sources: a plain scan over the
 * map's objects and the data the town was generated from. The fixture supplies the open dataset,
 * the town and the generated files, whose keys and ids match the town's cities and roads by index.
 * The scan in BruteForce gives the expected type codes, and the remaining cases compare areas,
 * countries and states with the town's own numbers. One case swaps in a small country table of its
 * own and opens the dataset again.
 */
#include <gtest/gtest.h>

#include "base/component_error.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/town_fixture.h"
#include "tools/mapgen/map_writer.h"
#include "tools/tables/table_writer.h"

namespace {

class AreaRetrievalTest : public OpenTownTest {
protected:
    // Codes of the typed objects meeting the rectangle whose area is one of the keys (all
    // when keys is empty) and whose postal code is the one given (any when empty).
    TypeCodes BruteForce(const GeoRect& rect, const std::vector<int32_t>& keys, const std::wstring& postalCode = {})
    {
        TypeCodes codes;
        ObjectCursorPtr cursor;
        dataset->QueryObjectCursor(cursor, rect, -1, -1);
        for (; cursor->IsValid(); cursor->Next()) {
            MapObjectPtr object;
            dataset->CreateObject(object, cursor->GetObjectId());
            // Objects without a type are left out here, as the expected sets hold type codes only.
            if (!IsTypedObject(*object->GetShapeRecord().attributes))
                continue;
            if (!postalCode.empty() && object->GetPostalCode() != postalCode)
                continue;
            if (keys.empty() || std::count(keys.begin(), keys.end(), object->GetAreaKey()))
                codes.insert(object->GetTypeCode());
        }
        return codes;
    }
};

TEST_F(AreaRetrievalTest, TypesInAreasAndRectangles)
{
    GeoRect extent;
    dataset->GetBoundingRect(extent);
    TypeCodes inRect;
    ASSERT_TRUE(dataset->CollectTypesInRect(inRect, extent));
    EXPECT_EQ(inRect, BruteForce(extent, {}));
    EXPECT_FALSE(inRect.empty());

    for (size_t c = 0; c < town.cities.size(); ++c) {
        const int32_t key = files.cityAreaKeys[c];
        GeoRect rect;
        dataset->GetAreaRect(rect, key);
        TypeCodes inArea;
        dataset->CollectTypesInArea(inArea, key);
        std::vector<int32_t> keys;
        dataset->CollectRelatedObjects(key, keys);
        // The key joins its related ones, so that objects filed directly under the area count too.
        keys.push_back(key);
        // The area's own objects within its rectangle at least, and no object of another area.
        const TypeCodes inside = BruteForce(rect, keys);
        const TypeCodes anywhere = BruteForce(extent, keys);
        // std::includes asks whether the second range lies within the first and needs both sorted.
        // Together the two checks set a lower and an upper bound: inside, then inArea, then
        // anywhere.
        EXPECT_TRUE(std::includes(inArea.begin(), inArea.end(), inside.begin(), inside.end())) << c;
        EXPECT_TRUE(std::includes(anywhere.begin(), anywhere.end(), inArea.begin(), inArea.end())) << c;

        TypeCodes withCode;
        // Widens the code character by character, which is enough for plain ASCII.
        const std::wstring code(town.cities[c].postalCode.begin(), town.cities[c].postalCode.end());
        ASSERT_TRUE(dataset->CollectTypesInRectWithPostalCode(withCode, extent, code.c_str()));
        EXPECT_EQ(withCode, BruteForce(extent, {}, code)) << c;
    }
    // A refused query leaves the caller's set as it was. CollectTypesInArea differs: it empties
    // the set even when the area has no rectangle, which the 5 below shows.
    TypeCodes untouched = {77};
    EXPECT_FALSE(dataset->CollectTypesInRect(untouched, GeoRect{}));
    EXPECT_FALSE(dataset->CollectTypesInRectWithPostalCode(untouched, extent, nullptr));
    EXPECT_EQ(untouched, TypeCodes{77});
    TypeCodes none = {5};
    dataset->CollectTypesInArea(none, -1); // no rectangle: empty
    EXPECT_TRUE(none.empty());
}

TEST_F(AreaRetrievalTest, ElementTypesOfTheMapAndOfAnArea)
{
    ElementTypeNodeList all;
    dataset->GetElementTypes(all, -1);
    // The map may hold more types than the standard ones, so only a lower bound is checked.
    EXPECT_GE(all.size(), mapgen::StandardElementTypes().size());
    std::wstring name;
    dataset->GetElementTypeName(name, mapgen::kTypeStreet);
    EXPECT_FALSE(name.empty());

    ElementTypeNodeList city;
    dataset->GetElementTypes(city, files.cityAreaKeys[0]);
    TypeCodes codes;
    dataset->CollectTypesInArea(codes, files.cityAreaKeys[0]);
    // Each type found in the city needs an entry in the city's type list. The reverse is not
    // checked, so the list may hold more.
    for (uint32_t code : codes)
        EXPECT_TRUE(std::any_of(city.begin(), city.end(), [&](const ElementTypeNodePtr& n) {
            return n->id == static_cast<int32_t>(code);
        })) << code;
    EXPECT_LE(city.size(), all.size());
}

TEST_F(AreaRetrievalTest, AreasCountriesAndStatesOfObjects)
{
    for (size_t r = 0; r < town.roads.size(); ++r) {
        SCOPED_TRACE(r);
        MapObjectPtr road;
        dataset->GetObject(road, files.roadIds[r]);
        ASSERT_TRUE(road);
        const int32_t city = town.roads[r].city;
        EXPECT_EQ(road->GetAreaKey(), files.cityAreaKeys[city]);
        EXPECT_EQ(road->GetPostalCode(),
                  std::wstring(town.cities[city].postalCode.begin(), town.cities[city].postalCode.end()));
        EXPECT_EQ(road->GetCountryNumber(), town.countryNumber);
        std::vector<int32_t> own;
        // With -1 as the type an object reports just its own area, and the names call below then
        // starts with that area's name.
        road->GetAreasOfType(own, -1);
        EXPECT_EQ(own, std::vector<int32_t>{road->GetAreaKey()});
        std::vector<std::wstring> names;
        EXPECT_TRUE(road->GetAreaNamesOfType(-1, names));
        EXPECT_EQ(names[0], std::wstring(town.cities[city].name.begin(), town.cities[city].name.end()));
    }
    // 0 stands for no country, while an unknown area type is -1.
    EXPECT_EQ(dataset->FindByKey(0x7FFFFFFF), 0); // beyond the last key
    EXPECT_EQ(dataset->GetAreaType(-1), -1);
    EXPECT_EQ(dataset->GetAreaType(-2), -1);
    std::vector<int32_t> related;
    EXPECT_FALSE(dataset->CollectRelatedObjects(-1, related));
    EXPECT_EQ(dataset->GetFederalStateNumber(-1), 0);
}

TEST_F(AreaRetrievalTest, CountryOfAnIdIsTheFirstRecordNotBelowIt)
{
    using tablewriter::RecordBuilder;
    const std::vector<uint32_t> types = {kFieldInt32, kFieldUInt16, kFieldUInt16};
    tablewriter::FsrOptions options;
    // The sentinel closes the table at key 30 and carries country 3, so that a lookup between 20
    // and 30 has a record to end on.
    options.sentinel = RecordBuilder(types).Int(30).Int(3).Build();
    tablewriter::Bytes table;
    ASSERT_TRUE(tablewriter::BuildFsr(
        types, {RecordBuilder(types).Int(10).Int(1).Build(), RecordBuilder(types).Int(20).Int(2).Build()}, options,
        table));
    files.Set(L"Cookie2Country.fsr", table);
    std::string error;
    // Written to a folder of its own, so the map the fixture opened stays as it was. The same
    // dataset object is then opened on the new folder.
    ASSERT_TRUE(mapgen::WriteMapFolder(files, Host(L"\\Maps\\Keys"), &error)) << error;
    ASSERT_TRUE(dataset->Open(L"\\Maps\\Keys\\Town.lvl", 0));
    // 15 lies between 10 and 20 and takes country 2 from the record at 20; 25 takes 3 from the
    // sentinel. Ids below the first key, such as 5, give 0, and so do 30 and above, the sentinel's
    // own key included.
    const std::pair<int32_t, uint16_t> cases[] = {{5, 0}, {10, 1}, {15, 2}, {20, 2}, {25, 3}, {30, 0}, {40, 0}};
    for (const auto& [id, country] : cases)
        EXPECT_EQ(dataset->FindByKey(id), country) << id;
}

TEST_F(AreaRetrievalTest, FederalStateOfACity)
{
    std::vector<int32_t> states;
    // 8 is the area type of a federal state. The city must have one before its number is compared.
    dataset->GetAreasOfType(states, files.cityAreaKeys[0], 8);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(dataset->GetFederalStateNumber(files.cityAreaKeys[0]), town.RegionNumber());
    MapObjectPtr road;
    dataset->GetObject(road, files.roadIds[0]);
    // The road gets its state through the area it lies in, so it must agree with its city.
    EXPECT_EQ(road->GetFederalStateNumber(), town.RegionNumber());
}

} // namespace
