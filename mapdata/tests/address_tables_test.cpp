/*
 * Checks how a table set opens the address tables of a map folder and searches postal codes in
 * them. Each test writes a generated town to a new folder, optionally changing the files on the
 * way, opens the set on it and compares the answers with the town data. Layout 3 comes from the
 * generated files, layout 1 from a small table built by hand, and the last part covers tables that
 * are absent or of another version.
 */
#include "mapdata/address_tables.h"

#include <gtest/gtest.h>

#include "base/component_error.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/map_writer.h"
#include "tools/tables/table_writer.h"

namespace {

class AddressTablesTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town = mapgen::MakeTown(7, 60);
        cache = MapFileCache::Create(1024);
    }
    // The map path of the written folder.
    std::wstring Write(const mapgen::MapFileOptions& options = {},
                       const std::function<void(mapgen::MapFiles&)>& change = nullptr)
    {
        // Starts from empty files at each call, so a change made for one folder does not reach the
        // next. The change runs after the build and before the write.
        std::string error;
        files = {};
        EXPECT_TRUE(mapgen::BuildMapFiles(town, options, files, &error)) << error;
        if (change)
            change(files);
        // The counter gives each call its own folder, \Maps\A1, then \Maps\A2, so paths seen by
        // the shared cache do not repeat within a test.
        const std::wstring folder = L"\\Maps\\A" + std::to_wstring(++writes);
        EXPECT_TRUE(mapgen::WriteMapFolder(files, Host(folder), &error)) << error;
        return folder + L"\\Town.lvl";
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
    MapFileCachePtr cache;
    int writes = 0;
};

TEST_F(AddressTablesTest, PostalCodesOfTheTown)
{
    TableFileSet set(cache);
    bool flags[4] = {};
    ASSERT_TRUE(OpenAddressDatasets(set, Write(), flags));
    EXPECT_TRUE(flags[0] && flags[1] && flags[2] && flags[3]);
    EXPECT_EQ(set.GetPostalCodeLayout(), 3);

    // Starts inside out, with minimum and maximum swapped, so that the first city's rectangle
    // replaces all four sides.
    GeoRect all{1e9f, 1e9f, -1e9f, -1e9f};
    std::wstring common = Wide(town.cities[0].postalCode);
    for (size_t c = 0; c < town.cities.size(); ++c) {
        const std::wstring code = Wide(town.cities[c].postalCode);
        // Shortens common to the prefix shared by the codes so far: 12345 and 12399 leave 123.
        size_t n = 0;
        while (n < common.size() && n < code.size() && common[n] == code[n])
            ++n;
        common.resize(n);
        const GeoRect r = GeoRect::FromMicroDegrees(town.cities[c].rect);
        all = {std::min(all.x1, r.x1), std::min(all.y1, r.y1), std::max(all.x2, r.x2), std::max(all.y2, r.y2)};

        PostalCodeIteratorPtr it = set.FindPostalCodes(code, town.countryNumber);
        ASSERT_TRUE(it && it->IsValid()) << c;
        PostalCodeEntryPtr entry = it->GetCurrent();
        EXPECT_EQ(entry->GetPostalCode(), code);
        // With an area key the rectangle is that of the one city, not the union over the code.
        const GeoRect byArea = set.GetPostalCodeRect(code, town.countryNumber, files.cityAreaKeys[c]);
        EXPECT_EQ(byArea.x1, r.x1);
        EXPECT_EQ(byArea.y2, r.y2);
        FullPostalCodeIteratorPtr full = set.FindFullPostalCodes(code, static_cast<int16_t>(town.countryNumber));
        ASSERT_TRUE(full && full->IsValid());
        EXPECT_EQ(full->GetCurrent()->GetPostalCode(), code);
        // The full postal code carries a point, which lies at the middle of the city's rectangle.
        EXPECT_FLOAT_EQ(full->GetCurrent()->GetPosition().x, (r.x1 + r.x2) * 0.5f);
    }
    // Area -1 sets no area limit, so the shared prefix must give the union of the city rectangles.
    const GeoRect united = set.GetPostalCodeRect(common, town.countryNumber, -1);
    EXPECT_EQ(united.x1, all.x1);
    EXPECT_EQ(united.y1, all.y1);
    EXPECT_EQ(united.x2, all.x2);
    EXPECT_EQ(united.y2, all.y2);
    // A country without codes gives an iterator that exists but is invalid; a null iterator means
    // that the table itself is not there.
    PostalCodeIteratorPtr other = set.FindPostalCodes(common, town.countryNumber + 1);
    EXPECT_FALSE(other->IsValid());
}

TEST_F(AddressTablesTest, LayoutsVersionsAndMissingTables)
{
    using tablewriter::RecordBuilder;
    const std::vector<uint32_t> kind1 = {kFieldText16, kFieldFloat, kFieldFloat, kFieldFloat, kFieldFloat};
    tablewriter::Bytes plz;
    ASSERT_TRUE(tablewriter::BuildFsr(
        kind1, {RecordBuilder(kind1).Text("12345").Real(1).Real(2).Real(3).Real(4).Build()}, {}, plz));
    std::wstring path = Write({}, [&](mapgen::MapFiles& f) { f.Set(L"PLZes.fsr", plz); });
    // A path with "/" before the file name serves as well.
    std::replace(path.begin(), path.end(), L'\\', L'/');
    // Puts back the leading backslash, giving \Maps/A1/Town.lvl: the root keeps its form and the
    // later separators are slashes.
    path[0] = L'\\';
    TableFileSet set(cache);
    bool flags[4] = {};
    OpenAddressDatasets(set, path, flags);
    EXPECT_TRUE(flags[1]);
    ASSERT_EQ(set.GetPostalCodeLayout(), 1);
    // The prefix 123 finds 12345.
    PostalCodeIteratorPtr it = set.FindPostalCodes(L"123", 0);
    ASSERT_TRUE(it->IsValid());
    // This layout has just the text and four floats, so there is no area to read and the id is
    // 0xFFFFFFFF.
    EXPECT_EQ(it->GetCurrent()->GetAreaId(), 0xFFFFFFFFu);
    EXPECT_EQ(it->GetCurrent()->GetRect().x2, 3.0f);

    mapgen::MapFileOptions versions;
    versions.fileVersions = {{L"GlobalPOIsVersion", 1}, {L"PostalCodesVersion", 2}};
    // The same set is opened again; it must let go of the layout 1 table, as the null result of
    // FindPostalCodes below shows.
    OpenAddressDatasets(set, Write(versions, [](mapgen::MapFiles& f) { f.Remove(L"FullPostalCode.fsr"); }), flags);
    EXPECT_FALSE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_FALSE(flags[3]);
    // The two version entries and the removed file together turn off three of the four flags and
    // leave this one.
    EXPECT_TRUE(flags[2]);
    ClearComponentError();
    EXPECT_FALSE(set.FindPostalCodes(L"1", 0));
    ASSERT_NE(GetLastComponentError(), nullptr);
    EXPECT_EQ(GetLastComponentError()->GetComponent(), 12);
    EXPECT_EQ(GetLastComponentError()->GetCode(), kAddressErrorNoPostalCodes);
    EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityError);
    // Without a postal code table the rectangle is zero.
    const GeoRect none = set.GetPostalCodeRect(L"1", 0, -1);
    EXPECT_EQ(none.x2, 0.0f);
    EXPECT_FALSE(set.FindFullPostalCodes(L"1", 0));
    EXPECT_EQ(GetLastComponentError()->GetCode(), kAddressErrorNoFullPostalCodes);
}

} // namespace
