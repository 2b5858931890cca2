/*
 * Looks up the POI category file that belongs to a result item and checks which kinds of item have
 * one. Category and subcategory elements are found by the map key in their object key, while a POI
 * must have an overmap type and takes its category from the item below it. The fixture registers
 * one entry under map key 7 in a real POICategoryTable, which reaches MapFunctionality through the
 * category maker.
 */
#include <gtest/gtest.h>

#include "base/tests/fake_component_context.h"
#include "navilib/map_functionality_impl.h"
#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"

namespace {

six::RefCntPtr<ResultItemKind13> CategoryElement(int32_t type, int32_t mapKey)
{
    six::RefCntPtr<ResultItemKind13> element(new ResultItemKind13(type));
    MapObjectKey key;
    key.types.insert(4);
    // The third id is the one the lookup uses: 7 matches the registered entry, 9 matches none.
    key.SetIds(1, 2, mapKey);
    element->SetObjectKey(key);
    return element;
}

ResultItemPtr Poi(int32_t poiType, const ResultItemPtr& below)
{
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(2));
    poi->SetPoiType(poiType);
    // Without an item below, the POI has no category to lead to.
    if (below)
        poi->SetNext(below);
    return MakeResultItemPtr(poi);
}

MapFileEntryPtr Entry(uint32_t mapKey, const wchar_t* path)
{
    MapFileEntryPtr entry(new MapFileEntry);
    entry->mapKey = mapKey;
    entry->filePath = path;
    return entry;
}

class PoiCategoryOfElement : public ::testing::Test {
protected:
    std::unique_ptr<MapFunctionality> Make(bool withCatalogue)
    {
        // An empty maker leaves MapFunctionality without a catalogue. A filled one captures the
        // fixture and reads catalogue_ when it is called, so the fixture has to outlive the object
        // made here.
        MapFunctionality::CategoryMaker maker;
        if (withCatalogue)
            maker = [this](const six::IntfPtr<IComponentContext>&) {
                return six::RefCntPtr<IPoiCategoryTable>(catalogue_);
            };
        return std::make_unique<MapFunctionality>(context_, nullptr, 64, L"", L"", maker);
    }
    void SetUp() override
    {
        catalogue_ = six::RefCntPtr<POICategoryTable>(new POICategoryTable);
        // The entries stay even though their category files cannot be read.
        catalogue_->AddMap(Entry(7, L"\\Poi\\Museums\\Museums.ovm"));
    }

    six::IntfPtr<IComponentContext> context_{six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true))};
    six::RefCntPtr<POICategoryTable> catalogue_;
};

TEST_F(PoiCategoryOfElement, CategoryLevelsAndOvermapPoisGiveTheirDataSet)
{
    const auto maps = Make(true);
    const ResultItemPtr subcategory = MakeResultItemPtr(CategoryElement(kResultPoiSubcategory, 7));
    // The overmap POI's type is 0x800 | 0x1000 | 5 = 0x1805, while the base map POI with plain 5
    // finds nothing over the very same subcategory. In -1 all bits are set, 0x800 too, so testing
    // that bit alone would take a POI without a type for an overmap one.
    struct Case {
        const char* what;
        ResultItemPtr item;
        bool found;
    } cases[] = {
        {"category", MakeResultItemPtr(CategoryElement(kResultPoiCategory, 7)), true},
        {"subcategory", subcategory, true},
        {"category of an unknown map", MakeResultItemPtr(CategoryElement(kResultPoiCategory, 9)), false},
        {"overmap POI over its subcategory", Poi(0x800 | (1 << 12) | 5, subcategory), true},
        {"base map POI", Poi(5, subcategory), false},
        {"overmap POI without a category below", Poi(0x805, ResultItemPtr()), false},
        {"POI without a type", Poi(-1, subcategory), false},
        {"street", CreateResultItem(kResultObject, 0), false},
        {"nothing", ResultItemPtr(), false},
    };
    for (const Case& c : cases) {
        const MapFileEntryPtr entry = maps->GetPoiCategory(c.item);
        EXPECT_EQ(static_cast<bool>(entry), c.found) << c.what;
        // An unexpected empty entry has already been reported above; the check keeps it from being
        // dereferenced.
        if (entry)
            EXPECT_EQ(entry->filePath, L"\\Poi\\Museums\\Museums.ovm") << c.what;
    }
}

TEST_F(PoiCategoryOfElement, NoneWithoutCatalogue)
{
    const auto maps = Make(false);
    // The element is the one that finds its entry when there is a catalogue, so only the missing
    // table can explain the empty result.
    EXPECT_FALSE(maps->GetPoiCategory(MakeResultItemPtr(CategoryElement(kResultPoiCategory, 7))));
}

} // namespace
