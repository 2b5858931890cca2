/*
 * Runs three POI searches that build on one another: a category under a parent element, that
 * category's "City" subcategory, and the POIs under that subcategory. Each makes a result list and
 * hands it to FirstResultOf, which walks it through the core's address search and keeps the first
 * result chain. An empty ResultItemPtr is the one sign of failure, whether the core, the list or a
 * result is lacking. CoreCitySearch puts the last search behind the history's service slot.
 */
#include "appcore/history_searches.h"

#include <memory>
#include <vector>

#include "appcore/history_services.h"
#include "base/service_slot.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "poi/address_search_list.h"
#include "poi/poi_category_list.h"
#include "poi/poi_lists.h"
#include "poi/poi_subcategory_list.h"

namespace {

// The list kind of the POI search dialogs.
constexpr int32_t kPoiSearchKind = 4;

six::RefCntPtr<NaviLibCoreImpl> Core()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

ResultItemPtr FirstResultOf(const six::RefCntPtr<IResultList>& list)
{
    six::RefCntPtr<NaviLibCoreImpl> core = Core();
    six::RefCntPtr<AddressSearchImpl> search =
        core ? core->GetAddressSearch(true) : six::RefCntPtr<AddressSearchImpl>();
    if (!list || !search)
        return ResultItemPtr();
    std::unique_ptr<AddressResultIterator> walk;
    search->CreateResultIterator(walk, AddressSearchListPtr(new AddressSearchResultList(list)));
    ResultItemPtr first;
    // Current is asked only at a valid position; with no results first stays empty and is returned
    // as such.
    if (walk && walk->IsValid())
        walk->Current(first);
    return first;
}

// The POI category files of class 2 and 3 are the registered overmap packages of those types;
// the global catalogue is never asked (its categories are of class 0).
bool ClassTwoOrThreeFiles(CategoryListOptions& options)
{
    // Gives false only when the core, the map functionality or a POICategoryTable cannot be had.
    // True may still leave options.maps empty, since a package of another type or without a file
    // in the catalogue is passed over.
    six::RefCntPtr<NaviLibCoreImpl> core = Core();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    if (!maps)
        return false;
    // The raw catalogue pointer below borrows from table, which must stay in scope until the loop
    // is done.
    six::RefCntPtr<IPoiCategoryTable> table = maps->GetPoiCategories();
    auto* catalogue = dynamic_cast<POICategoryTable*>(table.Get());
    if (!catalogue)
        return false;
    std::vector<PoiOvermapTypePtr> packages;
    maps->GetRegisteredOvermapTypes(packages);
    for (const PoiOvermapTypePtr& package : packages)
        if (package->GetType() == 2 || package->GetType() == 3)
            if (MapFileEntryPtr file = catalogue->GetMap(package->GetContentId()))
                options.maps.push_back(file);
    return true;
}

class CoreCitySearch : public IHistoryCitySearch {
public:
    ResultItemPtr SearchPlaceOf(const ResultItemPtr& citySubcategory) override
    {
        return SearchPlaceOfCitySubcategory(citySubcategory);
    }
};

} // namespace

ResultItemPtr SearchPoiCategoryOfClassTwoOrThree(const ResultItemPtr& parent, bool restricted)
{
    CategoryListOptions options;
    options.needsPlace = restricted;
    options.countryMode = false;
    options.globalPosition = -1;
    options.allMaps = false;
    options.merged = true;
    if (!ClassTwoOrThreeFiles(options))
        return ResultItemPtr();
    const six::RefCntPtr<IResultList> list(CreateFilteredResultList(parent, L"", kPoiSearchKind, options));
    return FirstResultOf(list);
}

ResultItemPtr SearchCitySubcategoryOf(const ResultItemPtr& category)
{
    six::RefCntPtr<IResultList> list;
    CreateResultListI(list, category, L"City", kPoiSearchKind, true);
    return FirstResultOf(list);
}

ResultItemPtr SearchPlaceOfCitySubcategory(const ResultItemPtr& subcategory)
{
    if (!subcategory)
        return ResultItemPtr();
    six::RefCntPtr<IResultList> list;
    CreateResultListG(list, subcategory, L"", kPoiSearchKind);
    return FirstResultOf(list);
}

void InstallHistoryCitySearch()
{
    ServiceSlot<IHistoryCitySearch>::InstallObject(std::make_shared<CoreCitySearch>());
}
