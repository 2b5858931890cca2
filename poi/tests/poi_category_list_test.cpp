// The POI category list over the generated town's category files.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapdata/tests/map_file_fixture.h"
#include "poi/tests/catalogue_context.h"
#include "poi/area_result_items.h"
#include "poi/place_result_items.h"
#include "poi/poi_category_list.h"
#include "poi/poi_subcategory_list.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/road_network.h"

namespace {

// Gives the same set for each country, city and postal area, whatever number is asked. Tests
// change types after the table has been given the object, which works because both share it.
class CityTypes : public IPoiTypeAvailability {
public:
    void TypesOfCountry(int32_t, std::set<int32_t>& out) override { out = types; }
    void TypesOfCity(int32_t, std::set<int32_t>& out) override { out = types; }
    void TypesOfPostalArea(int32_t, const std::wstring&, std::set<int32_t>& out) override { out = types; }
    std::set<int32_t> types;
};

class PoiCategoryListTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        for (const wchar_t* folder : {L"\\Data", L"\\Maps\\Town", L"\\Maps\\Other"})
            std::filesystem::create_directories(Host(folder));
        Put(L"\\Data\\poi.cat", mapgen::GlobalPoiCategoryFile());
        Put(L"\\Maps\\Town\\Town.cat", mapgen::TownPoiCategoryFile());
        // [General] lists the ids and section [1] the names for language 1, joined by the Cat_
        // number: Cat_2 ties 21 to Park. No sort key is given, which is why the merged list puts
        // these two last.
        const std::string other = "[General]\nNumCat=2\nCat_1=20\nCat_2=21\n[1]\nCat_1=Museum\nCat_2=Park\n";
        Put(L"\\Maps\\Other\\Other.cat", std::vector<uint8_t>(other.begin(), other.end()));
        table_ = POICategoryTablePtr(new POICategoryTable);
        raw_ = six::RefCntPtr<CatalogueContext>(new CatalogueContext);
        raw_->core.table = table_;
        context_ = six::IntfPtr<IComponentContext>(raw_);
        table_->SetContext(context_);
        table_->SetLanguage(1); // English
        types_ = std::make_shared<CityTypes>();
        table_->SetAvailability(types_);
        ASSERT_EQ(table_->ReloadAll(L"\\Data\\poi.cat"), 1);
        // No .lvl file is written here. AddMap needs just the entry's path, from which the
        // category file of the same folder and base name is found.
        town_ = Map(L"\\Maps\\Town\\Town.lvl", 1, 3);
        other_ = Map(L"\\Maps\\Other\\Other.lvl", 2, 4);
        ASSERT_TRUE(table_->AddMap(town_));
        ASSERT_TRUE(table_->AddMap(other_));
    }
    void TearDown() override
    {
        // The core holds the table and the table was given the context, so the core's reference is
        // dropped first; left in place, the two could keep each other alive.
        raw_->core.table.Reset();
        table_.Reset();
        context_.Reset();
        raw_.Reset();
        MapFileTest::TearDown();
    }
    static MapFileEntryPtr Map(const std::wstring& path, uint32_t key, uint16_t number)
    {
        MapFileEntryPtr entry(new MapFileEntry);
        entry->filePath = path;
        entry->mapKey = key;
        entry->mapNumber = number;
        return entry;
    }
    std::vector<std::wstring> Names(FilteredResultList& list)
    {
        list.SetContext(context_);
        std::vector<std::wstring> names;
        ResultItemPtr item;
        for (list.GetFirst(item); item; list.GetNext(item)) {
            EXPECT_EQ(item->GetType(), kResultPoiCategory);
            names.push_back(item->GetName() ? item->GetName() : L"");
        }
        return names;
    }
    // The default options ask for a place in the chain, so a list with an empty chain could not
    // search; this lifts that condition.
    static CategoryListOptions Anywhere()
    {
        CategoryListOptions options;
        options.needsPlace = false;
        return options;
    }

    POICategoryTablePtr table_;
    six::RefCntPtr<CatalogueContext> raw_;
    six::IntfPtr<IComponentContext> context_;
    std::shared_ptr<CityTypes> types_;
    MapFileEntryPtr town_;
    MapFileEntryPtr other_;
};

TEST_F(PoiCategoryListTest, MergedListIsSortedBySortKeyWithUnsortedLast)
{
    FilteredResultList list({}, L"", 0, Anywhere());
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Restaurant", L"Fuel station", L"Parking", L"Town services",
                                                      L"Museum", L"Park"}));
    EXPECT_EQ(list.CountUpTo(100), 6u);
    // A map listed twice gives its categories once.
    CategoryListOptions twice = Anywhere();
    // Switching allMaps off makes the maps given below count, and -1 leaves the global catalogue
    // out, so the town file's one category is all that can appear.
    twice.allMaps = false;
    twice.globalPosition = -1;
    twice.maps = {town_, town_};
    FilteredResultList once({}, L"", 0, twice);
    EXPECT_EQ(Names(once), (std::vector<std::wstring>{L"Town services"}));
}

TEST_F(PoiCategoryListTest, SourcesInMapOrderWithTheGlobalCatalogueAtItsPosition)
{
    CategoryListOptions options = Anywhere();
    options.allMaps = false;
    // Unmerged, each source keeps its own order: the global catalogue gives Fuel station before
    // Restaurant, while the merged list sorts Restaurant first.
    options.merged = false;
    options.maps = {town_, other_};
    // Counts the maps that come before the global catalogue: at 1 it follows the town's category
    // and precedes those of the other map.
    options.globalPosition = 1;
    FilteredResultList list({}, L"", 0, options);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Town services", L"Fuel station", L"Restaurant", L"Parking",
                                                      L"Museum", L"Park"}));
    options.globalPosition = -1;
    FilteredResultList noGlobal({}, L"", 0, options);
    EXPECT_EQ(Names(noGlobal), (std::vector<std::wstring>{L"Town services", L"Museum", L"Park"}));
    // A clone starts afresh with the same options.
    six::RefCntPtr<IResultList> clone = noGlobal.Clone();
    ResultItemPtr item;
    // noGlobal has already been read to its end, so a first item here shows that the clone has its
    // own position. The context came along too, as no SetContext is called on the clone.
    clone->GetFirst(item);
    ASSERT_TRUE(item);
    EXPECT_STREQ(item->GetName(), L"Town services");
}

TEST_F(PoiCategoryListTest, TypedTextNarrowsAndTheFirstGlobalCategoryNeedsNoHighlight)
{
    FilteredResultList park({}, L"PARK", 1, Anywhere());
    EXPECT_EQ(Names(park), (std::vector<std::wstring>{L"Parking", L"Park"}));
    // The global category 1 is offered only while the text highlights nothing of its name.
    FilteredResultList fuel({}, L"FUEL", 1, Anywhere());
    // The text highlights the start of Fuel station, which is global category 1, so the one name
    // that matches is withheld.
    EXPECT_TRUE(Names(fuel).empty());
}

TEST_F(PoiCategoryListTest, APlaceNarrowsTheCategoriesAndCarriesTheScope)
{
    six::RefCntPtr<CountryResultItem> country(new CountryResultItem);
    country->SetCountryNumber(17);
    const ResultItemPtr countryChain = MakeResultItemPtr(country);
    FilteredResultList noPlace(countryChain, L"", 0, {});
    EXPECT_FALSE(noPlace.CanSearch());
    CategoryListOptions countryMode;
    countryMode.countryMode = true;
    // The country alone is refused under the default options but is enough once countryMode is
    // set.
    EXPECT_TRUE(FilteredResultList(countryChain, L"", 0, countryMode).CanSearch());

    six::RefCntPtr<ResultItemKind6> city(new ResultItemKind6);
    city->SetCityNumber(5);
    city->SetName(L"Town");
    city->SetNext(countryChain);
    const ResultItemPtr cityChain = MakeResultItemPtr(city);
    // The second value is local to a map: 3 << 12 names map number 3, the town's, and 0x800 marks
    // it as local. It brings in Town services, while the plain value brings in Parking from the
    // global catalogue.
    types_->types = {mapgen::kTypeParking, (3 << 12) | mapgen::kTypeParking | 0x800};
    FilteredResultList list(cityChain, L"", 0, {});
    EXPECT_TRUE(list.CanSearch());
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"Parking", L"Town services"}));
    ResultItemPtr item;
    list.GetFirst(item);
    ASSERT_TRUE(item && item->GetNext());
    EXPECT_EQ(item->GetNext()->GetType(), kResultCity);

    // A closed core: nothing, and no count.
    six::RefCntPtr<FakeComponentContext> closed(new FakeComponentContext(false));
    list.SetContext(six::IntfPtr<IComponentContext>(closed));
    // item still holds the first category found for the city, so the check below also shows that a
    // failed GetFirst clears its output.
    list.GetFirst(item);
    EXPECT_FALSE(item);
    // -1 sets a count that could not be made apart from 0 categories.
    EXPECT_EQ(list.CountCategories(), -1);
}

TEST_F(PoiCategoryListTest, SubcategoriesOfTheChosenCategory)
{
    MapObjectKey food;
    ASSERT_TRUE(table_->GetEntry({-1, mapgen::kCatFood, 0}, food));
    six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
    category->SetObjectKey(food);
    const ResultItemPtr chain = MakeResultItemPtr(category);
    ResultListI list(chain, L"", 0, false);
    list.SetContext(context_);
    EXPECT_TRUE(list.CanSearch());
    EXPECT_EQ(list.CountUpTo(1), 2u); // neither limit nor text applies
    std::vector<std::wstring> names;
    ResultItemPtr item;
    for (list.GetFirst(item); item; list.GetNext(item)) {
        EXPECT_EQ(item->GetType(), kResultPoiSubcategory);
        // Compares addresses: the results refer to the chain handed in and do not copy it.
        EXPECT_EQ(item->GetNext().Get(), chain.Get());
        names.push_back(item->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Caf\u00e9", L"Town partners"}));
    // Refining keeps the chain and the context, so the new list can be read at once.
    six::RefCntPtr<IResultList> refined = list.CreateRefined(L"TOWN", 1);
    refined->GetFirst(item);
    ASSERT_TRUE(item);
    EXPECT_STREQ(item->GetName(), L"Town partners");
    refined->GetNext(item);
    EXPECT_FALSE(item);

    // With the region flag: only those present in the chain's city.
    EXPECT_FALSE(ResultListI(chain, L"", 0, true).CanSearch());
    six::RefCntPtr<ResultItemKind6> city(new ResultItemKind6);
    city->SetCityNumber(8);
    six::RefCntPtr<ResultItemKind13> inCity(new ResultItemKind13(kResultPoiCategory));
    inCity->SetObjectKey(food);
    // The category now stands on top of a city, which the region flag needs. The restaurant type
    // is the one available there, and that leaves Café and drops Town partners.
    inCity->SetNext(MakeResultItemPtr(city));
    types_->types = {mapgen::kTypeRestaurant};
    ResultListI region(MakeResultItemPtr(inCity), L"", 0, true);
    region.SetContext(context_);
    EXPECT_TRUE(region.CanSearch());
    EXPECT_EQ(region.CountUpTo(10), 1u);
    region.GetFirst(item);
    ASSERT_TRUE(item);
    EXPECT_STREQ(item->GetName(), L"Caf\u00e9");
    // Without a category there is nothing to list.
    EXPECT_FALSE(ResultListI(MakeResultItemPtr(city), L"", 0, false).CanSearch());
}

} // namespace
