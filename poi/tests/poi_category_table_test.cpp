// The POI category catalogue over category files the tests write, and over the generated
// town's global and per-map files.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/service_slot.h"
#include "base/tests/fake_component_context.h"
#include "mapdata/tests/map_file_fixture.h"
#include "poi/area_result_items.h"
#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/road_network.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class FakeAvailability : public IPoiTypeAvailability {
public:
    void TypesOfCountry(int32_t country, std::set<int32_t>& out) override
    {
        countries.push_back(country);
        out = types;
    }
    void TypesOfCity(int32_t objectNumber, std::set<int32_t>& out) override
    {
        cities.push_back(objectNumber);
        out = types;
    }
    void TypesOfPostalArea(int32_t, const std::wstring& text, std::set<int32_t>& out) override
    {
        postal.push_back(text);
        out = types;
    }
    std::set<int32_t> types;
    std::vector<int32_t> countries;
    std::vector<int32_t> cities;
    std::vector<std::wstring> postal;
};

class PoiCategoryTableTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        for (const wchar_t* folder : {L"\\Cat", L"\\Data", L"\\Maps\\Town"})
            std::filesystem::create_directories(Host(folder));
        context_ =
            six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true)));
        table_ = POICategoryTablePtr(new POICategoryTable);
        table_->SetContext(context_);
        availability_ = std::make_shared<FakeAvailability>();
        table_->SetAvailability(availability_);
    }
    void TearDown() override
    {
        table_.Reset();
        MapFileTest::TearDown();
    }
    // A new device path each time: the profile reader keeps what it read of a path.
    std::wstring PutFile(const std::string& text, const std::wstring& extension = L"cat")
    {
        const std::wstring path = L"\\Cat\\f" + std::to_wstring(counter_++) + L"." + extension;
        Put(path, Bytes(text));
        return path;
    }
    MapFileEntryPtr Global(const std::wstring& path)
    {
        MapFileEntryPtr entry(new MapFileEntry);
        entry->filePath = path;
        return entry;
    }
    // A map entry whose category file holds the text.
    MapFileEntryPtr Map(const std::string& text, uint32_t key, uint16_t number)
    {
        const std::wstring cat = PutFile(text);
        MapFileEntryPtr entry(new MapFileEntry);
        entry->filePath = cat.substr(0, cat.size() - 3) + L"lvl";
        entry->mapKey = key;
        entry->mapNumber = number;
        return entry;
    }
    std::vector<int32_t> Ids(CategoryIteratorPtr it)
    {
        std::vector<int32_t> ids;
        for (; it && it->IsValid(); it->Next())
            ids.push_back(it->Current().GetIds().id);
        return ids;
    }

    six::IntfPtr<IComponentContext> context_;
    POICategoryTablePtr table_;
    std::shared_ptr<FakeAvailability> availability_;
    int counter_ = 0;
};

TEST_F(PoiCategoryTableTest, ParsesCategoriesSubcategoriesAndTypes)
{
    ASSERT_TRUE(table_->AddMap(Global(PutFile("[General]\nNumCat=5\nCat_1=7\nCat_2=12,40|3,3\nSubCat_3=40\n"
                                              "Cat_3=40000\nCat_4=7\nCat_5=8|3\n"))));
    EXPECT_EQ(Ids(table_->GetCategories({}, false, -1)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // One child though listed twice; subcategory 3 of category 5 is its own entry.
    EXPECT_EQ(table_->CountSubcategories({-1, 2, 0}, {}), 1);
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 2, 0}, {})), (std::vector<int32_t>{(2 << 16) | 3}));
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 5, 0}, {})), (std::vector<int32_t>{(5 << 16) | 3}));
    EXPECT_EQ(table_->CountSubcategories({-1, 9, 0}, {}), -1);
    EXPECT_FALSE(table_->GetSubcategories({-1, 9, 0}, {}));
    MapObjectKey entry;
    ASSERT_TRUE(table_->GetEntry({-1, 3, 0}, entry));
    EXPECT_EQ(entry.types, (std::set<int32_t>{-25536})); // a signed 16-bit value
    ASSERT_TRUE(table_->GetEntry({55, 2, 0}, entry));    // the sort key takes no part
    EXPECT_EQ(entry.types, (std::set<int32_t>{12, 40}));
    EXPECT_EQ(entry.level, 0);
    // Categories 1 and 4 both hold 7: the later one answers.
    ASSERT_TRUE(table_->FindCategoryOfType(7, entry));
    EXPECT_EQ(entry.GetIds().id, 4);
    ASSERT_TRUE(table_->FindCategoryOfType(12, entry));
    EXPECT_EQ(entry.GetIds().id, 2);
    EXPECT_FALSE(table_->FindCategoryOfType(99, entry));
    std::set<int32_t> all;
    ASSERT_TRUE(table_->GetAllTypes(all));
    EXPECT_EQ(all, (std::set<int32_t>{-25536, 7, 8, 12, 40}));
}

TEST_F(PoiCategoryTableTest, BadTypeListsFailTheFile)
{
    for (const char* list : {"0", "", "abc", "5,,6", "5,0"}) {
        SCOPED_TRACE(list);
        POICategoryTablePtr table(new POICategoryTable);
        const MapFileEntryPtr global =
            Global(PutFile("[General]\nNumCat=2\nCat_1=5\nCat_2=" + std::string(list) + "\n"));
        EXPECT_FALSE(table->AddMap(global));
        // What was read before stays, the entry stays registered and is not read again.
        MapObjectKey entry;
        EXPECT_TRUE(table->GetEntry({-1, 1, 0}, entry));
        EXPECT_FALSE(table->GetEntry({-1, 2, 0}, entry));
        EXPECT_TRUE(table->GetMap(0));
        EXPECT_TRUE(table->AddMap(global)); // category 1 is there
        EXPECT_FALSE(table->GetEntry({-1, 2, 0}, entry));
    }
    // No categories at all; a missing file is a failure and is not made.
    EXPECT_FALSE(table_->AddMap(Global(PutFile("[General]\nNumCat=0\n"))));
    MapFileEntryPtr missing(new MapFileEntry);
    missing->filePath = L"\\Cat\\none.lvl";
    missing->mapKey = 9;
    EXPECT_FALSE(table_->AddMap(missing));
    EXPECT_FALSE(std::filesystem::exists(Host(L"\\Cat\\none.cat")));
    EXPECT_EQ(POICategoryTable::CategoryFileOf(L"\\Maps\\Town\\Town.lvl"), L"\\Maps\\Town\\Town.cat");
    EXPECT_EQ(POICategoryTable::CategoryFileOf(L"\\Maps\\Town"), L"");
}

TEST_F(PoiCategoryTableTest, MapFilesQualifyTypesAndRefuseNumbersThatWouldCollide)
{
    ASSERT_TRUE(table_->AddMap(Map("[General]\nNumCat=1\nCat_1=5,2047\n", 3, 2)));
    MapObjectKey entry;
    ASSERT_TRUE(table_->GetEntry({-1, 1, 3}, entry));
    EXPECT_EQ(entry.types, (std::set<int32_t>{0x2805, 0x2FFF}));
    // Outside 1..2047 a map's number would run into the map bits or another number: refused
    // (the layout alone would store 2053 as 0x2805, the same as 5).
    for (const char* item : {"2053", "2048", "-5", "40000"}) {
        SCOPED_TRACE(item);
        POICategoryTablePtr table(new POICategoryTable);
        EXPECT_FALSE(table->AddMap(Map("[General]\nNumCat=1\nCat_1=" + std::string(item) + "\n", 3, 2)));
        EXPECT_FALSE(table->GetEntry({-1, 1, 3}, entry));
    }
}

TEST_F(PoiCategoryTableTest, BaseSubcategoriesHangUnderGlobalCategoriesAndLeaveWithTheirMap)
{
    ASSERT_TRUE(table_->AddMap(Global(PutFile("[General]\nNumCat=3\nCat_1=1\nCat_2=2|7\nSubCat_7=2\nCat_3=3\n"))));
    const MapFileEntryPtr map = Map("[General]\nNumCat=1\nCat_1=9\nBaseSubCatBegin=30\nBaseSubCat_30=101|2,9,3\n"
                                    "BaseSubCat_31=0|2\nBaseSubCat_32=102|3\n",
                                    5, 1);
    ASSERT_TRUE(table_->AddMap(map));
    const int32_t t101 = (1 << 12) | 101 | 0x800;
    // Category 9 of the global file does not exist: skipped. An invalid list ends the reading.
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 2, 0}, {})), (std::vector<int32_t>{(2 << 16) | 7, (2 << 16) | 30}));
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 3, 0}, {})), (std::vector<int32_t>{(3 << 16) | 30}));
    MapObjectKey entry;
    ASSERT_TRUE(table_->GetEntry({-1, (2 << 16) | 30, 5}, entry));
    EXPECT_EQ(entry.level, 2);
    EXPECT_FALSE(table_->GetEntry({-1, (9 << 16) | 30, 5}, entry));
    EXPECT_FALSE(table_->GetEntry({-1, (3 << 16) | 32, 5}, entry));
    ASSERT_TRUE(table_->GetEntry({-1, 2, 0}, entry));
    EXPECT_EQ(entry.types, (std::set<int32_t>{2, t101}));
    EXPECT_EQ(table_->GetMapOfType(t101)->mapKey, 0u); // a global category holds it
    EXPECT_EQ(Ids(table_->GetCategories({}, false, 5)), (std::vector<int32_t>{1}));
    EXPECT_EQ(Ids(table_->GetCategories({}, false, 0)), (std::vector<int32_t>{1, 2, 3}));

    // An iterator taken before the removal keeps its state.
    CategoryIteratorPtr before = table_->GetSubcategories({-1, 2, 0}, {});
    table_->RemoveMap(map);
    EXPECT_FALSE(table_->GetMap(5));
    EXPECT_EQ(Ids(table_->GetCategories({}, false, -1)), (std::vector<int32_t>{1, 2, 3}));
    // The map's base subcategories and the types they added leave the global categories too.
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 2, 0}, {})), (std::vector<int32_t>{(2 << 16) | 7}));
    EXPECT_EQ(table_->CountSubcategories({-1, 3, 0}, {}), 0);
    ASSERT_TRUE(table_->GetEntry({-1, 2, 0}, entry));
    EXPECT_EQ(entry.types, (std::set<int32_t>{2}));
    std::set<int32_t> all;
    table_->GetAllTypes(all);
    EXPECT_EQ(all, (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(Ids(before), (std::vector<int32_t>{(2 << 16) | 7, (2 << 16) | 30}));

    // Added again, it is read again; Reload rebuilds from the files of the maps still known.
    ASSERT_TRUE(table_->AddMap(map));
    EXPECT_EQ(table_->CountSubcategories({-1, 2, 0}, {}), 2);
    ASSERT_TRUE(table_->Reload(Global(PutFile("[General]\nNumCat=2\nCat_1=2\nCat_2=2\n"))));
    EXPECT_EQ(table_->CountCategories({}, false), 3);
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 2, 0}, {})), (std::vector<int32_t>{(2 << 16) | 30}));
}

TEST_F(PoiCategoryTableTest, SortKeysBitmapsAndNamesInTheLanguage)
{
    const MapFileEntryPtr global =
        Global(PutFile("[General]\nNumCat=2\nUseSortKey=1\nCat_1=1|4\nSubCat_4=1\nCat_2=2\n[Bitmap]\nCat_1=fuel\n"
                       "[SortKeys]\nCat_1=20\n[0]\nCat_1=Fuel\nSubCat_4=Caf\xC3\xA9\n[7]\nCat_1=\xD0\x91\xD0\xB5\n"
                       "Cat_2=\xE2\x82\xAC \xF0\x9F\x98\x80x\n"));
    ASSERT_TRUE(table_->AddMap(global));
    MapObjectKey entry;
    ASSERT_TRUE(table_->GetEntry({-1, 1, 0}, entry));
    EXPECT_EQ(entry.GetIds().sortKey, 20);
    EXPECT_EQ(entry.GetBitmap(), L"fuel");
    EXPECT_EQ(entry.GetName(), L"Fuel");
    ASSERT_TRUE(table_->GetEntry({-1, (1 << 16) | 4, 0}, entry));
    EXPECT_EQ(entry.GetIds().sortKey, -1);
    EXPECT_EQ(entry.GetName(), L"Caf\u00e9");
    ASSERT_TRUE(table_->GetEntry({-1, 2, 0}, entry));
    EXPECT_EQ(entry.GetIds().sortKey, -1);

    // Another language: names found replace, missing ones stay; the checked decoder drops a
    // sequence it cannot hold instead of trusting its lead byte.
    table_->SetLanguage(7);
    EXPECT_TRUE(table_->LoadAllNames());
    ASSERT_TRUE(table_->GetEntry({-1, 1, 0}, entry));
    EXPECT_EQ(entry.GetName(), L"\u0411\u0435");
    ASSERT_TRUE(table_->GetEntry({-1, (1 << 16) | 4, 0}, entry));
    EXPECT_EQ(entry.GetName(), L"Caf\u00e9");
    ASSERT_TRUE(table_->GetEntry({-1, 2, 0}, entry));
    EXPECT_EQ(entry.GetName(), L"\u20ac x");
    MapFileEntryPtr unknown(new MapFileEntry);
    unknown->mapKey = 44;
    EXPECT_FALSE(table_->LoadNames(unknown));
}

TEST_F(PoiCategoryTableTest, ViewsKeepTheCategoriesOfAPlace)
{
    ASSERT_TRUE(table_->AddMap(Global(PutFile("[General]\nNumCat=3\nCat_1=1,2|1,2\nSubCat_1=1\nSubCat_2=2\n"
                                              "Cat_2=3|3\nSubCat_3=3\nCat_3=4\n"))));
    availability_->types = {2, 4};
    // Country mode with no chain asks for 83, the view's first number: the empty view.
    EXPECT_EQ(table_->CountCategories({}, true), 0);
    EXPECT_TRUE(availability_->countries.empty());
    six::RefCntPtr<CountryResultItem> country(new CountryResultItem);
    country->SetCountryNumber(17);
    const ResultItemPtr chain = MakeResultItemPtr(country);
    EXPECT_EQ(Ids(table_->GetCategories(chain, true, -1)), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(table_->CountCategories(chain, true), 2);
    EXPECT_EQ(availability_->countries, (std::vector<int32_t>{17}));
    EXPECT_EQ(table_->CountCategories({}, true), 2);
    EXPECT_EQ(availability_->countries, (std::vector<int32_t>{17, 83}));

    // A city: its view, asked once per city; subcategories come from the view.
    six::RefCntPtr<ResultItemKind6> city(new ResultItemKind6);
    city->SetCityNumber(12);
    city->SetNext(chain);
    const ResultItemPtr cityChain = MakeResultItemPtr(city);
    availability_->types = {1};
    EXPECT_EQ(Ids(table_->GetCategories(cityChain, false, -1)), (std::vector<int32_t>{1}));
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 1, 0}, cityChain)), (std::vector<int32_t>{(1 << 16) | 1}));
    EXPECT_EQ(Ids(table_->GetSubcategories({-1, 1, 0}, {})), (std::vector<int32_t>{(1 << 16) | 1, (1 << 16) | 2}));
    EXPECT_EQ(availability_->cities, (std::vector<int32_t>{12}));
    // A chain without city or postal area: the empty view.
    EXPECT_EQ(table_->CountCategories(chain, false), 0);
    EXPECT_EQ(table_->CountCategories({}, false), 3);

    // A closed core answers no iterator.
    POICategoryTablePtr closed(new POICategoryTable);
    closed->SetContext(
        six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(false))));
    EXPECT_FALSE(closed->GetCategories({}, false, -1));
}

TEST_F(PoiCategoryTableTest, TownFilesGiveTheTownsCategories)
{
    Put(L"\\Data\\poi.cat", mapgen::GlobalPoiCategoryFile());
    Put(L"\\Maps\\Town\\Town.cat", mapgen::TownPoiCategoryFile());
    table_->SetLanguage(1); // English
    EXPECT_EQ(table_->ReloadAll(L"\\Data\\poi.cat"), 1);
    MapFileEntryPtr town(new MapFileEntry);
    town->filePath = L"\\Maps\\Town\\Town.lvl";
    town->mapKey = 1;
    town->mapNumber = 3;
    ASSERT_TRUE(table_->AddMap(town));
    // Sorted by key, not by sort key: the users sort.
    EXPECT_EQ(Ids(table_->GetCategories({}, false, -1)),
              (std::vector<int32_t>{mapgen::kCatFuel, mapgen::kCatFood, mapgen::kCatParking, 1}));
    MapObjectKey entry;
    ASSERT_TRUE(table_->FindCategoryOfType(mapgen::kTypeParking, entry));
    EXPECT_EQ(entry.GetName(), L"Parking");
    const int32_t townFuel = (3 << 12) | mapgen::kTypeFuel | 0x800;
    ASSERT_TRUE(table_->FindCategoryOfType(townFuel, entry));
    EXPECT_EQ(entry.GetIds().mapKey, 1); // the town's own category comes after the global ones
    EXPECT_EQ(entry.GetName(), L"Town services");
    const int32_t townFood = (3 << 12) | mapgen::kTypeRestaurant | 0x800;
    ASSERT_TRUE(table_->FindCategoryOfType(townFood, entry));
    EXPECT_EQ(entry.GetName(), L"Restaurant");
    ASSERT_TRUE(table_->FindSubcategoryOfType({-1, mapgen::kCatFood, 0}, townFood, entry));
    EXPECT_EQ(entry.GetName(), L"Town partners");
    EXPECT_EQ(table_->GetMapOfType(townFuel)->filePath, L"\\Maps\\Town\\Town.lvl");

    // The sections are named by the program's language numbers: 1 English, 2 German.
    table_->SetLanguage(2);
    table_->ReloadForLanguage();
    ASSERT_TRUE(table_->GetEntry({-1, mapgen::kCatParking, 0}, entry));
    EXPECT_EQ(entry.GetName(), L"Parkpl\u00e4tze");
    ASSERT_TRUE(table_->FindCategoryOfType(townFuel, entry));
    EXPECT_EQ(entry.GetName(), L"Stadtdienste");
    table_->SetLanguage(1);
    table_->ReloadForLanguage();
    ASSERT_TRUE(table_->GetEntry({-1, mapgen::kCatFuel, 0}, entry));
    EXPECT_EQ(entry.GetName(), L"Fuel station");

    // The address search takes its POI types from the catalogue.
    std::set<uint32_t> types;
    static_cast<IPoiTypeSource&>(*table_).GetAllTypes(types);
    EXPECT_EQ(types.count(static_cast<uint32_t>(townFuel)), 1u);
    EXPECT_EQ(types.count(mapgen::kTypeParking), 1u);
    InstallPoiCategoryTable(table_);
    AddressSearchImpl search;
    search.SetContext(context_);
    std::set<uint32_t> ids;
    EXPECT_TRUE(search.CollectPoiCategoryIds(ids));
    EXPECT_EQ(ids.count(static_cast<uint32_t>(townFuel)), 1u);
    EXPECT_EQ(ids.count(1001u), 1u);
    InstallPoiCategoryTable({});
    EXPECT_FALSE(ServiceSlot<IPoiTypeSource>::Get());
}

// Readers on one thread, maps added, removed and reloaded on another: every iteration sees one
// whole state (a category's children all exist, the global categories all there).
TEST_F(PoiCategoryTableTest, ReadersSeeWholeStatesWhileMapsComeAndGo)
{
    const MapFileEntryPtr global = Global(PutFile("[General]\nNumCat=2\nCat_1=1|1\nSubCat_1=1\nCat_2=2\n"));
    ASSERT_TRUE(table_->AddMap(global));
    const MapFileEntryPtr map = Map("[General]\nNumCat=1\nCat_1=7\nBaseSubCat_0=8|1,2\n", 2, 1);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 40; ++i) {
            table_->AddMap(map);
            table_->RemoveMap(map);
            if (i % 10 == 0)
                table_->Reload(global);
        }
        stop = true;
    });
    int rounds = 0;
    bool whole = true;
    while (whole && (!stop || rounds == 0)) {
        ++rounds;
        whole = Ids(table_->GetCategories({}, false, 0)) == std::vector<int32_t>{1, 2};
        const int32_t children = table_->CountSubcategories({-1, 1, 0}, {});
        whole = whole && (children == 1 || children == 2);
        CategoryIteratorPtr it = table_->GetSubcategories({-1, 1, 0}, {});
        const size_t count = it ? Ids(it).size() : 0;
        whole = whole && (count == 1 || count == 2);
    }
    EXPECT_TRUE(whole);
    writer.join();
}

} // namespace
