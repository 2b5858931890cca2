/*
 * Fills the POI page's four options from the category catalogue and writes the choices back. The
 * constructor walks one filtered result list and gives the same value and label to the hidden list
 * and, for categories outside class 1, to the three favourites. Beside the entries it collects the
 * result items, which the binders match with the stored settings once the walk is over. Save
 * stores the binders first and only then tells the main object and the map views, so that they
 * work from the new choices.
 */
#include "appcore/poi_settings_category.h"

#include <memory>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/poi_picture.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "base/settings_manager.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/target.h"
#include "poi/address_search_list.h"
#include "poi/poi_category_list.h"
#include "poi/poi_category_table.h"

namespace {

// In the order of kPoiFavouriteOptionIds: option 395 + i is stored under key i.
constexpr const wchar_t* kFavouriteKeys[3] = {L"/Settings/FavoritePOIs/POI[0]", L"/Settings/FavoritePOIs/POI[1]",
                                              L"/Settings/FavoritePOIs/POI[2]"};
// The picture kind of a POI entry in a list.
constexpr int32_t kListPicture = 15;

// The POI category files of class 1 are the overmap packages of type 1 (the POI warner's);
// the global catalogue and every other package are of another class.
bool IsClassOne(const std::vector<PoiOvermapTypePtr>& packages, const MapFileEntryPtr& file)
{
    // A result item without a category file counts as not of class 1, so it is still offered as a
    // favourite.
    if (!file)
        return false;
    // The package whose content id equals the file's map key decides by its type; a file that no
    // package claims, such as the global catalogue, falls through to false.
    for (const PoiOvermapTypePtr& package : packages)
        if (package->GetContentId() == file->mapKey)
            return package->GetType() == 1;
    return false;
}

// The catalogue's sources whose class is not 1: the global catalogue first, then the packages
// of other types in content id order.
CategoryListOptions CategoriesNotOfClassOne(MapFunctionality& maps, const std::vector<PoiOvermapTypePtr>& packages)
{
    CategoryListOptions options;
    options.needsPlace = false;
    options.countryMode = false;
    options.allMaps = false;
    options.merged = true;
    options.globalPosition = 0;
    six::RefCntPtr<IPoiCategoryTable> table = maps.GetPoiCategories();
    // GetMap is called on the concrete table, hence the cast. Without such a table the map list
    // stays empty, and a package that has no file in the catalogue is passed over.
    if (auto* catalogue = dynamic_cast<POICategoryTable*>(table.Get())) {
        for (const PoiOvermapTypePtr& package : packages)
            if (package->GetType() != 1)
                if (MapFileEntryPtr file = catalogue->GetMap(package->GetContentId()))
                    options.maps.push_back(file);
    }
    return options;
}

} // namespace

PoiSettingsCategory::PoiSettingsCategory()
{
    auto hidden = std::make_unique<HiddenListOptionItem>(kPoiHiddenOptionId, kOptionPictureTextList, kSettingsUser,
                                                         L"/Settings/POI/HidePOI", 667);
    std::unique_ptr<PictureStringOptionItem> favourites[3];
    for (int i = 0; i < 3; ++i)
        favourites[i] = std::make_unique<PictureStringOptionItem>(kPoiFavouriteOptionIds[i], kOptionPictureTextList,
                                                                  kSettingsUser, kFavouriteKeys[i], 668 + i);
    // Each list gets one item per entry, in the order of the entries, so a new condition on
    // AddEntry must cover the matching push_back too.
    std::vector<ResultItemPtr> hiddenCandidates;
    std::vector<ResultItemPtr> favouriteCandidates;

    // Without a map or a catalogue the options stay without entries.
    six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    six::RefCntPtr<AddressSearchImpl> search =
        core ? core->GetAddressSearch(true) : six::RefCntPtr<AddressSearchImpl>();
    std::shared_ptr<ITarget> target = core ? core->CreateTarget() : nullptr;
    if (maps && search && target) {
        std::vector<PoiOvermapTypePtr> packages;
        maps->GetRegisteredOvermapTypes(packages);
        const six::RefCntPtr<IResultList> list(
            CreateFilteredResultList(ResultItemPtr(), L"", 0, CategoriesNotOfClassOne(*maps, packages)));
        std::unique_ptr<AddressResultIterator> walk;
        search->CreateResultIterator(walk, AddressSearchListPtr(new AddressSearchResultList(list)));
        for (; walk && walk->IsValid(); walk->Next()) {
            ResultItemPtr item;
            walk->Current(item);
            if (!item || !item->GetName() || !*item->GetName())
                continue;
            // One target serves the whole walk: its chain must be set to this item before ToText,
            // or the entry would store the previous category.
            target->SetResultChain(item);
            const PictureText label{item->GetName(), static_cast<int32_t>(GetPoiPicture(kListPicture, item, L""))};
            const std::wstring value = target->ToText();
            hidden->AddEntry(value, label);
            hiddenCandidates.push_back(item);
            // The POI warner's categories are no quick buttons.
            if (!IsClassOne(packages, maps->GetPoiCategory(item))) {
                for (auto& favourite : favourites)
                    favourite->AddEntry(value, label);
                favouriteCandidates.push_back(item);
            }
        }
    }

    // Loaded only now that the candidates are complete, and before the move, which leaves the
    // local pointer null.
    hidden->GetBinder().LoadMatching(hiddenCandidates);
    AddItem(std::move(hidden));
    for (auto& favourite : favourites) {
        favourite->GetBinder().LoadMatching(favouriteCandidates);
        AddItem(std::move(favourite));
    }
}

bool PoiSettingsCategory::Save()
{
    // An unchanged page counts as saved, without writing the store or refreshing the map.
    if (!IsChanged())
        return true;
    for (uint32_t i = 0; i < GetItemCount(); ++i)
        GetItem(i)->GetBinder().Save();
    // Each service may be absent, at which its step is skipped and the others still run.
    if (std::shared_ptr<ISettingsAppCore> app = ServiceSlot<ISettingsAppCore>::Get())
        app->LoadFavoritePois();
    if (std::shared_ptr<IMapViewManager> views = ServiceSlot<IMapViewManager>::Get())
        views->ApplyPoiVisibility();
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->SaveUserSettings();
    return true;
}
