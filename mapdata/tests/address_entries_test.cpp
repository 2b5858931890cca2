/*
 * Checks the country, state and area entries read from a generated town's map folder against the
 * town data they were written from. The fixture supplies the open dataset, the town and the
 * written files with their keys. One test closes that dataset and opens a folder without some of
 * the files, to see which error each lookup then reports.
 */
#include "mapdata/address_entries.h"

#include <gtest/gtest.h>

#include "mapdata/street_index_engine_interface.h"
#include "base/component_error.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/town_fixture.h"
#include "tools/mapgen/map_writer.h"

namespace {

// Stands in for the street index: it returns a fixed rectangle and records the country number it
// was asked for.
class FakeStreetIndex : public IStreetIndexEngine {
public:
    GeoRect GetCountryRect(int32_t country) override
    {
        asked = country;
        return {1, 2, 3, 4};
    }
    int32_t asked = -1;
};

class AddressEntriesTest : public OpenTownTest {
protected:
    // Widens char by char, which keeps the text intact for ASCII names.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
};

TEST_F(AddressEntriesTest, CountriesAndStatesByLanguage)
{
    FakeStreetIndex engine;
    const auto countries = GetCountries(*dataset, &engine, 0);
    ASSERT_EQ(countries.size(), 1u);
    EXPECT_EQ(countries[0]->GetName(), Wide(town.country));
    EXPECT_EQ(countries[0]->GetNumber(), town.countryNumber);
    // The 3 is the third number of the fake's rectangle, so the entry took its rectangle from the
    // engine and not from a table.
    EXPECT_EQ(countries[0]->GetRect().x2, 3.0f);
    EXPECT_EQ(engine.asked, town.countryNumber);
    EXPECT_FALSE(GetCountry(*dataset, &engine, town.countryNumber + 1, 0));
    const FederalStateEntryPtr state = GetFederalState(*dataset, town.RegionNumber(), 0);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->GetName(), Wide(town.state));
}

TEST_F(AddressEntriesTest, NamedAreasByKey)
{
    for (size_t c = 0; c < town.cities.size(); ++c) {
        SCOPED_TRACE(c);
        AreaEntryPtr area = GetAreaByKey(*dataset, files.namedAreaKeys[c]);
        ASSERT_TRUE(area);
        EXPECT_EQ(area->GetName(), Wide(town.cities[c].name));
        EXPECT_EQ(area->GetSecondName(), area->GetName());
        MapObjectPtr object;
        dataset->GetObject(object, area->GetObjectId());
        ASSERT_TRUE(object);
        // The label must equal the name of the map object behind the area, which is looked up
        // separately here.
        EXPECT_EQ(area->GetLabel(), object->GetName());
        const GeoRect city = GeoRect::FromMicroDegrees(town.cities[c].rect);
        EXPECT_EQ(area->GetRect().x1, city.x1);
    }
    EXPECT_FALSE(GetAreaByKey(*dataset, -1));
    EXPECT_FALSE(GetAreaByKey(*dataset, -2));
    EXPECT_FALSE(GetAreaByKey(*dataset, files.cityAreaKeys[0])); // a city, no place of type 1 or 2
}

TEST_F(AddressEntriesTest, WithoutTablesOrSecondTree)
{
    // The fixture's dataset is closed first, because the same object opens the reduced folder
    // below.
    dataset->Close();
    files.Remove(L"Countries.fsr");
    files.Remove(L"FederalStates.fsr");
    files.Remove(L"NAreaI.tre");
    std::string error;
    ASSERT_TRUE(mapgen::WriteMapFolder(files, Host(L"\\Maps\\Bare"), &error)) << error;
    ASSERT_TRUE(dataset->Open(L"\\Maps\\Bare\\Town.lvl", 0));
    // Drops errors left by opening, so that code 6 can come only from the GetCountries call.
    ClearComponentError();
    EXPECT_TRUE(GetCountries(*dataset, nullptr, 0).empty());
    ASSERT_NE(GetLastComponentError(), nullptr);
    EXPECT_EQ(GetLastComponentError()->GetCode(), 6);
    EXPECT_TRUE(GetFederalStates(*dataset, town.countryNumber, 0).empty());
    EXPECT_EQ(GetLastComponentError()->GetCode(), 7);
    // The key was valid in the full folder; without NAreaI.tre it finds no area and reports code
    // 8.
    EXPECT_FALSE(GetAreaByKey(*dataset, files.namedAreaKeys[0]));
    EXPECT_EQ(GetLastComponentError()->GetCode(), 8);
    EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityError);
}

} // namespace

namespace {

TEST_F(AddressEntriesTest, AreasOfPointObjects)
{
    for (size_t p = 0; p < town.pois.size(); ++p) {
        SCOPED_TRACE(p);
        // Point objects lead to the area of their city, so several of them may share one key.
        AreaEntryPtr area = GetAreaByObject(*dataset, files.poiIds[p], 0);
        ASSERT_TRUE(area);
        EXPECT_EQ(area->GetName(), Wide(town.pois[p].name));
        EXPECT_TRUE(area->IsFromCookieTable()); // the town's objects take their areas from the cookie table
        EXPECT_EQ(area->GetAreaKey(), files.cityAreaKeys[town.pois[p].city]);
    }
    EXPECT_FALSE(GetAreaByObject(*dataset, files.roadIds[0], 0)); // not a point
    EXPECT_FALSE(GetAreaByObject(*dataset, -1, 0));
}

} // namespace
