/*
 * Gives the search models their result lists, the address search component and facts about the
 * current map. The lists and the component come from an installed service if there is one, else
 * from the POI layer and the core. The unit system is different: it has no built-in fallback and
 * reads 0 until a source is installed. Requests for map facts go through SearchComponent, so an
 * installed component also decides those.
 */
#include "navmgmt/search/search_model_access.h"

#include <vector>

#include "base/service_slot.h"
#include "navilib/map_functionality_impl.h"
#include "navmgmt/frame/nav_access.h"
#include "poi/address_search_list.h"
#include "poi/poi_category_list.h"
#include "poi/poi_category_table.h"
#include "poi/poi_lists.h"
#include "poi/place_street_lists.h"
#include "poi/poi_subcategory_list.h"
#include "poi/result_lists.h"

namespace {

// The POI layer's lists.
class PoiLayerLists : public ISearchModelLists {
public:
    // Like the list methods after it, this hands an empty pointer to the POI layer's function to
    // be filled. If nothing is filled in, the caller receives an empty list pointer.
    ResultListPtr PlacesByPostalCode(const ResultItemPtr& parent, const wchar_t* text) override
    {
        ResultListPtr out;
        CreateResultListA(out, parent, text);
        return out;
    }
    ResultListPtr PlacesByName(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool shortText) override
    {
        ResultListPtr out;
        CreateResultListB(out, parent, text, kind, shortText);
        return out;
    }
    ResultListPtr Countries(const wchar_t* text, int32_t kind, int32_t language) override
    {
        ResultListPtr out;
        CreateResultListC(out, text, kind, language);
        return out;
    }
    ResultListPtr CountriesAndStates(const wchar_t* text, int32_t kind, int32_t language) override
    {
        ResultListPtr out;
        CreateResultListD(out, text, kind, language);
        return out;
    }
    ResultListPtr Crossings(const ResultItemPtr& street, const wchar_t* text, int32_t kind) override
    {
        ResultListPtr out;
        CreateResultListE(out, street, text, kind);
        return out;
    }
    ResultListPtr HouseNumbers(const ResultItemPtr& street, const wchar_t* text, int32_t kind) override
    {
        ResultListPtr out;
        CreateResultListF(out, street, text, kind);
        return out;
    }
    ResultListPtr PoisUnder(const ResultItemPtr& parent, const wchar_t* text, int32_t kind) override
    {
        ResultListPtr out;
        CreateResultListG(out, parent, text, kind);
        return out;
    }
    // The ring is passed on unchanged; note that the inner radius is unsigned and the outer one
    // signed.
    ResultListPtr PoisInRing(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, const GeoPoint& centre,
                             uint32_t innerRadius, int32_t outerRadius) override
    {
        ResultListPtr out;
        CreateResultListH(out, parent, text, kind, centre, innerRadius, outerRadius);
        return out;
    }
    ResultListPtr Subcategories(const ResultItemPtr& category, const wchar_t* text, int32_t kind, bool region) override
    {
        ResultListPtr out;
        CreateResultListI(out, category, text, kind, region);
        return out;
    }
    ResultListPtr Streets(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool flag) override
    {
        ResultListPtr out;
        CreateResultListJ(out, parent, text, kind, flag);
        return out;
    }
    ResultListPtr StreetFirstStreets(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool flag) override
    {
        ResultListPtr out;
        CreateResultListK(out, parent, text, kind, flag);
        return out;
    }
    ResultListPtr PoisOfCategory(const ResultItemPtr& parent, const wchar_t* text, int32_t kind) override
    {
        ResultListPtr out;
        CreateResultListL(out, parent, text, kind);
        return out;
    }
    ResultListPtr FilteredCategories(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                                     const CategoryFilter& filter) override
    {
        CategoryListOptions options;
        options.needsPlace = filter.scopePlace;
        options.countryMode = filter.scopeCountry;
        // Without this flag the options keep their default choice of maps, and only the place and
        // country scopes are set.
        if (filter.withCategories)
            AddCategoriesNotOfKindOne(options);
        return ResultListPtr(CreateFilteredResultList(parent, text, kind, options));
    }

private:
    // The map's category sources whose kind is not 1 (the POI warner's): the global catalogue
    // first, then the other packages.
    static void AddCategoriesNotOfKindOne(CategoryListOptions& options)
    {
        six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
        std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
        // Leaving here keeps the options as they were, so without map functionality the list is
        // built with the default choice of maps.
        if (!maps)
            return;
        // From here on the explicit list in options.maps counts; it stays empty if the catalogue
        // or matching packages are missing.
        options.allMaps = false;
        options.globalPosition = 0;
        std::vector<PoiOvermapTypePtr> packages;
        maps->GetRegisteredOvermapTypes(packages);
        six::RefCntPtr<IPoiCategoryTable> table = maps->GetPoiCategories();
        // The cast pointer is only borrowed: table holds the reference and has to outlive the
        // loop.
        if (auto* catalogue = dynamic_cast<POICategoryTable*>(table.Get())) {
            // Packages of types 0, 1 and 2 would lead to lookups for the first and third only. A
            // package for which the catalogue has no file is skipped, and the order of the
            // packages is kept.
            for (const PoiOvermapTypePtr& package : packages)
                if (package->GetType() != 1)
                    if (MapFileEntryPtr file = catalogue->GetMap(package->GetContentId()))
                        options.maps.push_back(file);
        }
    }
};

// Asks the core anew on each call, so a change of map is seen without installing the source again.
// No core or no map functionality gives 0.
class CoreMapUnitSystem : public IMapUnitSystemSource {
public:
    int32_t GetUnitSystem() override
    {
        const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
        const std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
        return maps ? static_cast<int32_t>(maps->GetMapDatabaseValue()) : 0;
    }
};

} // namespace

namespace navmgmt {

six::RefCntPtr<IAddressSearch> SearchComponent()
{
    // An installed source has the last word: even if it returns an empty pointer, the core is not
    // asked.
    if (const auto installed = ServiceSlot<ISearchModelAddressSearch>::Get())
        return installed->Get();
    six::RefCntPtr<NaviLibCoreImpl> core = Core();
    return core ? six::RefCntPtr<IAddressSearch>(core->GetAddressSearch(true)) : six::RefCntPtr<IAddressSearch>();
}

std::shared_ptr<ISearchModelLists> SearchLists()
{
    // Tested on every call, so lists installed later take over at once, even after the default
    // object has been made.
    if (std::shared_ptr<ISearchModelLists> installed = ServiceSlot<ISearchModelLists>::Get())
        return installed;
    // Made on the first call that finds nothing installed, then shared by all later ones; the
    // class has no data members, so sharing carries no state from one search to another.
    static const std::shared_ptr<ISearchModelLists> poiLayer = std::make_shared<PoiLayerLists>();
    return poiLayer;
}

bool MapHasGeoStreets()
{
    six::RefCntPtr<IAddressSearch> search = SearchComponent();
    if (!search)
        return false;
    six::IntfPtr<AddressDatabaseInfo> info;
    search->GetDatabaseInfo(info);
    // No component, no database information and a map without geo streets all answer false;
    // callers cannot tell them apart.
    return info && info->HasGeoStreets();
}

int32_t MapUnitSystem()
{
    const auto source = ServiceSlot<IMapUnitSystemSource>::Get();
    // A result of 0 can therefore mean that no source is installed as well as that the source
    // reported 0.
    return source ? source->GetUnitSystem() : 0;
}

// Has to run before MapUnitSystem can report the map's value.
void InstallMapUnitSystemSource()
{
    ServiceSlot<IMapUnitSystemSource>::InstallObject(std::make_shared<CoreMapUnitSystem>());
}

// An empty list stays an empty pointer and is not wrapped, so callers can still test the result
// for a missing list.
AddressSearchListPtr AsSearchList(const ResultListPtr& list)
{
    return list ? AddressSearchListPtr(new AddressSearchResultList(list)) : AddressSearchListPtr();
}

} // namespace navmgmt
