/*
 * Builds a small set of address files with the writer, adds matching objects to a fake map engine,
 * and checks what AddressDetailReader makes of the two together. SetUp must finish before a query,
 * because Street() takes its record numbers from the numbering that the writer returned. Each
 * query reports in two ways: the return value tells whether the files could be read, and the found
 * flag tells whether there was an answer. The tests therefore assert both, and they reuse output
 * vectors so that leftovers from an earlier call would show.
 */
#include <gtest/gtest.h>

#include "addresssearch/address_detail_reader.h"
#include "addresssearch/tests/fake_street_engine.h"
#include "addresssearch/tests/record_file_fixture.h"

namespace {

// Two streets meeting in area 5: "HAUPTSTR" of objects 1 and 2, "RINGSTR" of objects 3 and 4.
class AddressDetailReaderTest : public RecordFileTest {
protected:
    void SetUp() override
    {
        RecordFileTest::SetUp();
        addresswriter::AddressDatabase db;
        db.areas = {{5, {0}}, {6, {1}}};
        addresswriter::AddressStreet haupt;
        haupt.key = {0x0203, "HAUPTSTR"};
        haupt.areas = {{5, {1, 2}}};
        // Area 5, then 0 for the even side, then the span 2 to 10. No odd span is stored, so an
        // odd number such as 3 has no match although it lies between the ends.
        haupt.houseNumbers = {{5, {{0, {{2, 10}}}}}};
        addresswriter::AddressStreet ring;
        ring.key = {0x0203, "RINGSTR"};
        // Object 9 is never added to the fake map. A query that returns it has to take it from the
        // files alone.
        ring.areas = {{5, {3, 4}}, {6, {9}}};
        db.streets = {haupt, ring};
        // 1 and 3 share their first point; 2 and 4 run between the same two points; in the
        // second meet the objects are given the other way round.
        db.crossings = {{0, 1, {{1, 3, {5}}, {2, 4, {6}}}}, {1, 0, {}}};
        std::vector<addresswriter::AddressFile> files;
        std::string error;
        ASSERT_TRUE(addresswriter::BuildAddressFiles(db, {}, files, &numbering_, &error)) << error;
        for (const addresswriter::AddressFile& f : files)
            Put(std::string(f.name.begin(), f.name.end()), f.bytes);

        // Adds one map object with two end points. The full name joins the display name and the
        // index name with a tilde, so the map object can be related to the street key in the
        // files.
        auto street = [&](uint32_t id, const std::wstring& display, const std::wstring& base, IntPoint a, IntPoint b) {
            FakeObject& o = engine_.map.Add(id, display);
            o.fullName = display + L"~" + base;
            o.points = {a, b};
        };
        // The end points decide the expected crossings: 1 and 3 share only (0, 0), while 2 and 4
        // share (1000, 0) and (2000, 0). That makes three crossings from two object pairs.
        street(1, L"Hauptstr.", L"HAUPTSTR", {0, 0}, {1000, 0});
        street(2, L"Hauptstr.", L"HAUPTSTR", {1000, 0}, {2000, 0});
        street(3, L"Ringstr.", L"RINGSTR", {0, 0}, {0, 1000});
        street(4, L"Ringstr.", L"RINGSTR", {2000, 0}, {1000, 0});
        engine_.map.objects[1].hasNumbers = true;
        engine_.map.objects[1].numbers.leftScheme = 2;
        // The left side runs from 2 to 8, so house number 6 falls inside object 1 and the search
        // can place it there.
        engine_.map.objects[1].numbers.leftNumbers = {{2, 0}, {8, 0}};
        engine_.streets = {{1, 2}, {3, 4}};
    }
    // s is the position in db.streets, not a record number. Both streets have region key 0x0203
    // and so share a group, where byte order gives HAUPTSTR record 0 and RINGSTR record 1.
    StreetHit Street(size_t s, const std::wstring& name) const
    {
        NameIndexHit hit;
        hit.name = name;
        hit.groupRecord = numbering_.inGroup[s];
        hit.indexRecord = numbering_.number[s];
        return StreetHit(hit);
    }
    // The low bit of the reference selects its meaning. 6 << 1 = 12 has it clear and leads to area
    // key 6; 3 << 1 | 1 = 7 has it set and names map object 3.
    static CityHit City(uint32_t reference, const std::wstring& name = L"STADT", uint8_t flag = 1)
    {
        NameIndexHit hit;
        hit.name = name;
        hit.reference = reference;
        hit.flag = flag;
        hit.kind = 4;
        return CityHit(hit);
    }

    FakeEngine engine_;
    addresswriter::StreetNumbering numbering_;
    // Constructed with the fixture, before SetUp has written a file, so the constructor must not
    // depend on the files being there.
    AddressDetailReader reader_{L"\\Addr", &engine_};
};

TEST_F(AddressDetailReaderTest, StreetObjectsOfACity)
{
    std::vector<uint32_t> objects;
    // Starts at a value that is neither expected result, so the check fails if the call leaves the
    // flag untouched.
    uint8_t found = 9;
    ASSERT_TRUE(reader_.GetStreetObjectsInArea(Street(1, L"RINGSTR"), City(6 << 1), objects, found));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(objects, std::vector<uint32_t>{9});
    // HAUPTSTR has no entry for area 6. The call still succeeds, and it must clear the 9 left in
    // the vector by the call before.
    ASSERT_TRUE(reader_.GetStreetObjectsInArea(Street(0, L"HAUPTSTR"), City(6 << 1), objects, found));
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(objects.empty());
    // A city that is a map object has no street data.
    ASSERT_TRUE(reader_.GetStreetObjectsInArea(Street(1, L"RINGSTR"), City(6 << 1 | 1), objects, found));
    EXPECT_EQ(found, 0);
}

TEST_F(AddressDetailReaderTest, HouseNumberPlacesInACity)
{
    std::vector<MapPlaceResultPtr> places;
    uint8_t found = 0;
    ASSERT_TRUE(reader_.FindHouseNumberPositions(Street(0, L"HAUPTSTR"), City(5 << 1), 6, places, found));
    EXPECT_EQ(found, 1);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0]->GetObjectNumber(), 1u);
    EXPECT_EQ(places[0]->GetName(), L"Hauptstr.");
    for (uint32_t number : {11u, 3u}) {
        ASSERT_TRUE(reader_.FindHouseNumberPositions(Street(0, L"HAUPTSTR"), City(5 << 1), number, places, found));
        EXPECT_EQ(found, 0) << number;
        EXPECT_TRUE(places.empty());
    }
}

TEST_F(AddressDetailReaderTest, CrossingsAtSharedEnds)
{
    std::vector<CrossingHitPtr> hits;
    uint8_t found = 0;
    ASSERT_TRUE(reader_.FindCrossings(Street(0, L"HAUPTSTR"), Street(1, L"RINGSTR"), hits, found));
    EXPECT_EQ(found, 1);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0]->GetText(), L"Hauptstr.|Ringstr.");
    EXPECT_EQ(hits[0]->GetFirstObject(), 1u);
    EXPECT_EQ(hits[0]->GetSecondObject(), 3u);
    EXPECT_EQ(hits[0]->GetPoint().x, 0.0f);
    // Objects meeting at both ends give two crossings.
    EXPECT_EQ(hits[1]->GetPoint().x, MicroDegreesToDegrees({1000, 0}).x);
    EXPECT_EQ(hits[2]->GetPoint().x, MicroDegreesToDegrees({2000, 0}).x);
    EXPECT_EQ(hits[1]->GetFirstName(), L"Hauptstr.");
    EXPECT_EQ(hits[1]->GetSecondName(), L"Ringstr.");

    // Only the pair of objects 2 and 4 lies in area 6, and its two shared ends give the two hits.
    ASSERT_TRUE(reader_.FindCrossingsInArea(Street(0, L"HAUPTSTR"), Street(1, L"RINGSTR"), City(6 << 1), hits, found));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(hits.size(), 2u);

    // Asked the other way round, the first object is still the one named like the first street.
    ASSERT_TRUE(reader_.FindCrossings(Street(1, L"RINGSTR"), Street(0, L"HAUPTSTR"), hits, found));
    EXPECT_EQ(hits.size(), 3u);
    for (const CrossingHitPtr& hit : hits) {
        EXPECT_EQ(hit->GetText(), L"Ringstr.|Hauptstr.");
        EXPECT_GE(hit->GetFirstObject(), 3u);
    }

    // A street without an entry for the other: nothing, and no failure.
    ASSERT_TRUE(reader_.FindCrossings(Street(0, L"HAUPTSTR"), Street(0, L"HAUPTSTR"), hits, found));
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(hits.empty());
}

TEST_F(AddressDetailReaderTest, AreaResults)
{
    engine_.map.objects[3].label = L"L3";
    engine_.map.objects[3].areaAttribute = 44;
    // The name X passed in must not appear in the result, since a map object brings its own name.
    MapAreaResultPtr object = reader_.MakeAreaResult(City(3 << 1 | 1, L"X", 0));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetObjectNumber(), 3u);
    EXPECT_EQ(object->GetSecondValue(), 44u);
    EXPECT_FALSE(object->HasRect());
    EXPECT_FALSE(object->IsTableRecord());
    EXPECT_EQ(object->GetDisplayName(), L"Ringstr.~RINGSTR"); // the map's name
    EXPECT_EQ(object->GetLabel(), L"L3");

    // The reference below is 7 << 2 | 2 = 30. Shifted right by two it gives record 7, the second
    // part of this key; shifted right by one it gives 15, the expected second value. Object number
    // 4 and the rectangle come from the record.
    engine_.map.areaRecords[{1, 7}] = {4, GeoRect{1, 2, 3, 4}};
    MapAreaResultPtr record = reader_.MakeAreaResult(City(7 << 2 | 2, L"STADT", 1));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetObjectNumber(), 4u);
    EXPECT_EQ(record->GetSecondValue(), (7u << 2 | 2) >> 1);
    EXPECT_TRUE(record->HasRect());
    EXPECT_TRUE(record->IsTableRecord());
    EXPECT_EQ(record->GetDisplayName(), L"STADT");
    EXPECT_EQ(record->GetKind(), 4u);
}

TEST_F(AddressDetailReaderTest, MissingFilesFail)
{
    AddressDetailReader reader(L"\\Nowhere", &engine_);
    std::vector<uint32_t> objects;
    uint8_t found = 0;
    // Files that cannot be opened make the call return false, unlike a street without data, which
    // returns true with found at 0.
    EXPECT_FALSE(reader.GetStreetObjectsInArea(Street(0, L"HAUPTSTR"), City(5 << 1), objects, found));
    EXPECT_EQ(LastCode(), 18);
}

} // namespace
