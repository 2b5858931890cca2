// POI category and POI result elements against a catalogue built from the generated town's
// category files: their text form and the completion of their chains.
#include <string>

#include <gtest/gtest.h>

#include "mapdata/tests/map_file_fixture.h"
#include "poi/tests/catalogue_context.h"
#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"
#include "poi/result_text.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/road_network.h"

namespace {

// The two numbers play different parts: the key stays with the map and is what the text form
// stores, while the map number sits inside the type codes and may change with the map set.
constexpr uint32_t kTownKey = 1;
constexpr uint16_t kTownNumber = 3;

// A type local to a map: its low 12 bits with bit 11 set, the map's number above.
int32_t LocalType(int32_t type, uint16_t mapNumber)
{
    // LocalType(99, 3) is 12288 + 2048 + 99 = 14435. The type must lie below 0x800, since higher
    // bits would run into the marker and the map number.
    return static_cast<int32_t>((static_cast<uint32_t>(mapNumber) << 12) | 0x800u | static_cast<uint32_t>(type));
}

std::wstring NameOf(const ResultItemPtr& item)
{
    return item && item->GetName() ? item->GetName() : L"";
}

std::wstring BitmapOf(const ResultItemPtr& item)
{
    std::wstring bitmap;
    if (six::IntfPtr<IResultValues> values = item->GetPayload())
        values->GetText(kValueCategoryBitmap, bitmap);
    return bitmap;
}

class PoiCategoryResultsTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        for (const wchar_t* folder : {L"\\Data", L"\\Maps\\Town"})
            std::filesystem::create_directories(Host(folder));
        Put(L"\\Data\\poi.cat", mapgen::GlobalPoiCategoryFile());
        Put(L"\\Maps\\Town\\Town.cat", mapgen::TownPoiCategoryFile());
        table_ = POICategoryTablePtr(new POICategoryTable);
        raw_ = six::RefCntPtr<CatalogueContext>(new CatalogueContext);
        raw_->core.table = table_;
        context_ = six::IntfPtr<IComponentContext>(raw_);
        table_->SetContext(context_);
        table_->SetLanguage(1); // English
        ASSERT_EQ(table_->ReloadAll(L"\\Data\\poi.cat"), 1);
        town_ = Town(kTownNumber);
        ASSERT_TRUE(table_->AddMap(town_));
    }
    void TearDown() override
    {
        raw_->core.table.Reset();
        table_.Reset();
        context_.Reset();
        raw_.Reset();
        MapFileTest::TearDown();
    }
    // Path and key are fixed, so entries with different numbers stand for the same map before and
    // after the map set changes.
    static MapFileEntryPtr Town(uint16_t number)
    {
        MapFileEntryPtr entry(new MapFileEntry);
        entry->filePath = L"\\Maps\\Town\\Town.lvl";
        entry->mapKey = kTownKey;
        entry->mapNumber = number;
        return entry;
    }
    six::RefCntPtr<ResultItemKind15> Poi(int32_t type)
    {
        six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(1));
        // Gives the element its context, through which writing the type and completing the chain
        // both reach the catalogue.
        poi->SetFilter(context_);
        poi->SetName(L"Town car park");
        poi->SetPoiType(type);
        return poi;
    }
    static int32_t PoiTypeOf(const ResultItemPtr& chain)
    {
        const auto* poi = dynamic_cast<const ResultItemKind15*>(chain.Get());
        // -2 differs from each type expected here, so an item that is no POI cannot pass by
        // chance.
        return poi ? poi->GetPoiType() : -2;
    }

    POICategoryTablePtr table_;
    six::RefCntPtr<CatalogueContext> raw_;
    six::IntfPtr<IComponentContext> context_;
    MapFileEntryPtr town_;
};

TEST_F(PoiCategoryResultsTest, CategoryElementsTakeNameAndBitmapFromTheCatalogueOnReading)
{
    six::RefCntPtr<ResultItemKind13> subcategory(new ResultItemKind13(kResultPoiSubcategory));
    MapObjectKey stale;
    // A subcategory id carries its category in the upper 16 bits and its own number in the lower
    // ones, here number 1 below fuel.
    stale.SetIds(-1, (mapgen::kCatFuel << 16) | 1, 0);
    subcategory->SetObjectKey(stale);
    // The written names differ from those in the catalogue, so the names read back tell which
    // source supplied them.
    subcategory->SetName(L"Old name");
    six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
    stale.SetIds(-1, mapgen::kCatFuel, 0);
    category->SetObjectKey(stale);
    category->SetName(L"Old fuel");
    subcategory->SetNext(MakeResultItemPtr(category));
    const std::wstring text = subcategory->ChainToText();

    ResultItemPtr read = ParseResultChain(context_, text, 0);
    ASSERT_TRUE(read && read->GetNext());
    EXPECT_EQ(NameOf(read), L"Open day and night");
    EXPECT_EQ(BitmapOf(read), L"poi_fuel_day");
    EXPECT_EQ(NameOf(read->GetNext()), L"Fuel station");
    EXPECT_EQ(BitmapOf(read->GetNext()), L"poi_fuel");
    const auto* readCategory = dynamic_cast<const ResultItemKind13*>(read->GetNext().Get());
    ASSERT_TRUE(readCategory);
    // The key that was written had ids but no types, so finding the fuel type in it shows that the
    // whole key was fetched anew.
    EXPECT_TRUE(readCategory->GetObjectKey().Contains(mapgen::kTypeFuel));

    // Without a data source (or for an id the catalogue lacks) the ids and written name stay.
    ResultItemPtr bare = ParseResultChain({}, text, 0);
    ASSERT_TRUE(bare && bare->GetNext());
    EXPECT_EQ(NameOf(bare), L"Old name");
    EXPECT_EQ(BitmapOf(bare), L"");
    const auto* bareCategory = dynamic_cast<const ResultItemKind13*>(bare->GetNext().Get());
    ASSERT_TRUE(bareCategory);
    EXPECT_EQ(bareCategory->GetObjectKey().GetIds().id, mapgen::kCatFuel);
}

TEST_F(PoiCategoryResultsTest, MapLocalPoiTypeTakesTheMapsCurrentNumberOnReading)
{
    // Holds map number 3 in its upper bits. The text form replaces that with map key 1, because a
    // stored number would go stale once the maps are numbered differently.
    const int32_t type = LocalType(mapgen::kTypeParking, kTownNumber);
    // No category below: the catalogue names the type's map.
    const std::wstring text = Poi(type)->ChainToText();
    EXPECT_NE(text.find(std::to_wstring(0x800 | mapgen::kTypeParking) + L"," + std::to_wstring(kTownKey)),
              std::wstring::npos)
        << "low 12 bits, then the map key: " << text;
    EXPECT_EQ(PoiTypeOf(ParseResultChain(context_, text, 0)), type);

    // The map set changed: the same map now has another number.
    table_->RemoveMap(town_);
    ASSERT_TRUE(table_->AddMap(Town(7)));
    // The same text now gives 7 << 12 = 28672 in place of 3 << 12 = 12288: map key 1 is looked up
    // and the map's present number put in.
    EXPECT_EQ(PoiTypeOf(ParseResultChain(context_, text, 0)), LocalType(mapgen::kTypeParking, 7));
    // Without a usable data source the number stays as written.
    EXPECT_EQ(PoiTypeOf(ParseResultChain({}, text, 0)), 0x800 | mapgen::kTypeParking);

    // A type the catalogue does not know is written with map key 0; a global type is whole.
    EXPECT_NE(Poi(LocalType(99, kTownNumber))->ChainToText().find(L"|2147,0"), std::wstring::npos);
    const std::wstring global = Poi(mapgen::kTypeFuel)->ChainToText();
    // A global type belongs to no map, so nothing has to be translated: it is written in full with
    // map key 0 and comes back unchanged.
    EXPECT_NE(global.find(std::to_wstring(mapgen::kTypeFuel) + L",0"), std::wstring::npos);
    EXPECT_EQ(PoiTypeOf(ParseResultChain(context_, global, 0)), mapgen::kTypeFuel);
}

TEST_F(PoiCategoryResultsTest, PoiCompletionAddsCategoryAndSubcategoryFromTheCatalogue)
{
    ResultItemPtr chain = MakeResultItemPtr(Poi(LocalType(mapgen::kTypeParking, kTownNumber)));
    // The chain holds the POI alone at this point. Complete works on the pointer passed in, so the
    // added levels are found through chain afterwards.
    std::unique_ptr<IResultCompleter> completer = AsResultItemImpl(chain)->CreateCompleter();
    ASSERT_TRUE(completer);
    EXPECT_TRUE(completer->Complete(chain)) << "no map object on top: complete without the area levels";
    EXPECT_EQ(NameOf(FindResultItemOfType(chain, kResultPoiSubcategory)), L"Town car parks");
    EXPECT_EQ(NameOf(FindResultItemOfType(chain, kResultPoiCategory)), L"Town services");
    ASSERT_TRUE(chain->GetNext());
    EXPECT_EQ(chain->GetNext()->GetType(), kResultPoiSubcategory) << "placed in type order";

    // A subcategory alone finds its category from its own key.
    six::RefCntPtr<ResultItemKind13> subcategory(new ResultItemKind13(kResultPoiSubcategory));
    subcategory->SetFilter(context_);
    MapObjectKey key;
    // (1 << 16) | 1 is 65537, subcategory 1 of category 1; the map key selects the town's file and
    // not the global catalogue.
    ASSERT_TRUE(table_->GetEntry(CategoryKey{-1, (1 << 16) | 1, static_cast<int32_t>(kTownKey)}, key));
    subcategory->SetObjectKey(key);
    ResultItemPtr alone = MakeResultItemPtr(subcategory);
    // The upper half of the id names the parent: 65537 >> 16 is 1, which under the town's map key
    // is Town services. No POI type is needed for this.
    EXPECT_TRUE(subcategory->CreateCompleter()->Complete(alone));
    EXPECT_EQ(NameOf(FindResultItemOfType(alone, kResultPoiCategory)), L"Town services");

    // A type no category holds gets neither; a closed data source completes nothing.
    ResultItemPtr unknown = MakeResultItemPtr(Poi(LocalType(99, kTownNumber)));
    // True although nothing was added: a type without a category counts as completed. The closed
    // data source below returns false, which keeps "no category" apart from "could not look it
    // up".
    EXPECT_TRUE(AsResultItemImpl(unknown)->CreateCompleter()->Complete(unknown));
    EXPECT_FALSE(FindResultItemOfType(unknown, kResultPoiCategory));
    EXPECT_FALSE(FindResultItemOfType(unknown, kResultPoiSubcategory));
    // context_ is the same object as raw_, so elements that already hold the context find it
    // closed too; completions that should succeed must come before this line.
    raw_->open = false;
    ResultItemPtr closed = MakeResultItemPtr(Poi(LocalType(mapgen::kTypeParking, kTownNumber)));
    EXPECT_FALSE(AsResultItemImpl(closed)->CreateCompleter()->Complete(closed));
}

} // namespace
