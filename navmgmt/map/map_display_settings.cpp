// The map display settings of the map view manager: the auto-zoom table, the visible POI
// categories, the position arrow offsets, the resolution limits, the last visible area, the
// map's closing and opening and the map style list.
#include <cwchar>
#include <memory>

#include "addresssearch/address_search.h"
#include "base/file_finder.h"
#include "mapview/zoom_step_table.h"
#include "navilib/map_control_impl.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/target.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_settings_text.h"
#include "navmgmt/map/map_view_manager.h"
#include "platform/text.h"
#include "poi/address_search_list.h"
#include "poi/poi_category_list.h"
#include "poi/poi_category_table.h"

namespace {

constexpr wchar_t kLastVisibleArea[] = L"/Settings/LastVisibleArea";

// Null without a core; the callers test it and then change nothing.
std::shared_ptr<MapControlImpl> Control()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetWholeMapControl(true) : nullptr;
}

std::shared_ptr<MapFunctionality> Maps()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetMapFunctionalityImpl() : nullptr;
}

// The filter of the visible categories: every layer while the POI warner runs, else the
// global catalogue and the overmap packages of other types than the warner's (1).
CategoryListOptions VisibleCategorySources(MapFunctionality& maps, bool allLayers)
{
    CategoryListOptions options;
    options.needsPlace = false;
    options.countryMode = false;
    options.merged = true;
    options.globalPosition = 0;
    options.allMaps = allLayers;
    if (allLayers)
        return options;
    // The warner's packages (type 1) are left out here because its layers are wanted only while it
    // runs, which the early return above covers.
    std::vector<PoiOvermapTypePtr> packages;
    maps.GetRegisteredOvermapTypes(packages);
    six::RefCntPtr<IPoiCategoryTable> table = maps.GetPoiCategories();
    // GetMap belongs to the concrete table. A null table, or one of another class, leaves the list
    // of maps empty, and a package without a map file is passed over.
    if (auto* catalogue = dynamic_cast<POICategoryTable*>(table.Get())) {
        for (const PoiOvermapTypePtr& package : packages)
            if (package && package->GetType() != 1)
                if (MapFileEntryPtr file = catalogue->GetMap(package->GetContentId()))
                    options.maps.push_back(file);
    }
    return options;
}

} // namespace

// Picks the auto-zoom table by a number: 2 for the standard view, otherwise the user's ZoomFactor,
// where 0 means no auto zoom and installs an empty table. The speed steps come from the
// application settings for the map's size in pixels, so a change of the map rectangle needs a new
// call.
void CMapViewManager::ApplyAutoZoomSettings()
{
    std::shared_ptr<MapControlImpl> control = Control();
    six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    if (!control || !store)
        return;
    bool standard = true;
    store->GetBool(kSettingsUser, L"/Settings/Display/StandardView", standard);
    int32_t id = 2;
    if (!standard) {
        id = 0;
        store->GetInt(kSettingsUser, L"/Settings/AutoZoom/ZoomFactor", id);
    }
    if (id == 0) {
        control->SetAutoZoomTable(ZoomStepTable());
        return;
    }
    // With id 2 and a map of 480 by 272 the key is
    // /Settings/AutoZoom/Settings@ID='2'/Screen@Res='480x272'/SpeedSetting.
    const auto read = [&](int32_t width, int32_t height, std::vector<std::wstring>& texts) {
        wchar_t key[256];
        std::swprintf(key, 256, L"/Settings/AutoZoom/Settings@ID='%i'/Screen@Res='%ix%i'/SpeedSetting", id, width,
                      height);
        texts.clear();
        store->GetStringList(kSettingsApplication, key, texts);
    };
    std::vector<std::wstring> texts;
    read(mapRect_.x2 - mapRect_.x1, mapRect_.y2 - mapRect_.y1, texts);
    // A size without its own steps borrows those of 320 by 240. If these are missing too, the
    // control keeps the table it has.
    if (texts.empty())
        read(320, 240, texts);
    if (texts.empty())
        return;
    ZoomStepTable table;
    table.Parse(texts);
    control->SetAutoZoomTable(table);
    // The first step is applied right away, so view and resolution fit the new table from the
    // start. An empty table has no front element, hence the test.
    if (!table.IsEmpty()) {
        const ZoomStep& first = table.GetSteps().front();
        control->SetAutoZoomViewParams(first.GetViewSettings());
        autoZoomResolution_ = first.GetStepResolution();
    }
}

// The settings store the hidden categories, while the control wants the visible ones, so this
// walks the available categories and takes out the hidden. It reads the registered overmap
// packages and must run after they change.
void CMapViewManager::ApplyPoiVisibility()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    if (!core)
        return;
    std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(true);
    std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl();
    six::RefCntPtr<AddressSearchImpl> search = core->GetAddressSearch(true);
    if (!control || !maps || !search)
        return;
    bool warner = false;
    if (six::RefCntPtr<ICorePoiWarner> poiWarner = core->GetPOIWarner(false))
        warner = poiWarner->IsActive();

    // Stored texts are turned back into result chains to be compared with the categories. A text
    // that no longer resolves is skipped and hides nothing.
    std::vector<ResultItemPtr> hidden;
    std::vector<std::wstring> texts;
    if (six::RefCntPtr<CSettingsManager> store = navmgmt::Settings())
        store->GetStringList(kSettingsUser, L"/Settings/POI/HidePOI", texts);
    for (const std::wstring& text : texts) {
        std::shared_ptr<ITarget> target = core->CreateTarget();
        if (!target || !target->FromText(text))
            continue;
        if (ResultItemPtr chain = target->GetResultChain(true))
            hidden.push_back(chain);
    }

    std::vector<ResultItemPtr> visible;
    const six::RefCntPtr<IResultList> list(
        CreateFilteredResultList(ResultItemPtr(), L"", 0, VisibleCategorySources(*maps, warner)));
    std::unique_ptr<AddressResultIterator> walk;
    search->CreateResultIterator(walk, AddressSearchListPtr(new AddressSearchResultList(list)));
    for (; walk && walk->IsValid(); walk->Next()) {
        ResultItemPtr item;
        walk->Current(item);
        if (!item)
            continue;
        bool isHidden = false;
        // A matched entry is erased, so each hidden entry takes out at most one category and later
        // searches get shorter. The erase invalidates the iterator, so the loop must end at once.
        for (auto it = hidden.begin(); it != hidden.end(); ++it) {
            if (item->IsSameAs(*it)) {
                hidden.erase(it);
                isHidden = true;
                break;
            }
        }
        if (!isHidden)
            visible.push_back(item);
    }
    if (visible.empty())
        control->SetVisiblePoiCategories(false, nullptr);
    else
        control->SetVisiblePoiCategories(true, &visible);
}

void CMapViewManager::ApplyPositionArrowOffsets()
{
    std::shared_ptr<MapControlImpl> control = Control();
    six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    if (!control || !store)
        return;
    // Starts from the control's present parameters, so those not read here go back unchanged.
    MapDrawingController::ViewParameters parameters = control->GetViewParameters();
    int32_t orientation = 2;
    store->GetInt(kSettingsUser, L"/Settings/Map/Orientation", orientation);
    // Orientation 1 reads the set OsNorthed, and other values read Os2D. The perspective offsets
    // come from Os3D in both cases.
    const wchar_t* flat = orientation == 1 ? L"OsNorthed" : L"Os2D";
    const int32_t width = mapRect_.x2 - mapRect_.x1;
    const int32_t height = mapRect_.y2 - mapRect_.y1;
    const auto read = [&](const wchar_t* set, const wchar_t* axis, float& value) {
        wchar_t key[256];
        // For a map of 800 by 480 the horizontal perspective offset is read from
        // /Settings/PositionArrow/Offset/Screen@Res='800x480'/Os3D/x.
        std::swprintf(key, 256, L"/Settings/PositionArrow/Offset/Screen@Res='%ix%i'/%ls/%ls", width, height, set, axis);
        store->GetFloat(kSettingsApplication, key, value);
    };
    read(flat, L"x", parameters.arrowOffsetX);
    read(flat, L"y", parameters.arrowOffsetY);
    read(L"Os3D", L"x", parameters.perspectiveArrowOffsetX);
    read(L"Os3D", L"y", parameters.perspectiveArrowOffsetY);
    control->SetViewParameters(parameters);
}

void CMapViewManager::ApplyResolutionLimits()
{
    std::shared_ptr<MapControlImpl> control = Control();
    six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    if (!control || !store)
        return;
    // Zero marks a limit that was not read. Both must be above zero and the maximum the larger, so
    // 0.5 with 0.5 is refused and the control keeps its limits.
    float minimum = 0.0f;
    float maximum = 0.0f;
    store->GetFloat(kSettingsApplication, L"/Settings/Map/Resolution/Min", minimum);
    store->GetFloat(kSettingsApplication, L"/Settings/Map/Resolution/Max", maximum);
    if (minimum > 0.0f && maximum > minimum)
        control->SetResolutionLimits(static_cast<double>(minimum), static_cast<double>(maximum));
}

void CMapViewManager::RestoreLastVisibleArea()
{
    std::shared_ptr<MapControlImpl> control = Control();
    std::shared_ptr<MapFunctionality> maps = Maps();
    six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    if (!control || !maps || !store)
        return;
    std::wstring text;
    // Without a stored text, or with one that cannot be parsed, the map stays where it is.
    if (!store->GetString(kSettingsUserData, kLastVisibleArea, text) || text.empty())
        return;
    const std::optional<GeoRect> stored = navmgmt::ParseVisibleArea(text);
    if (!stored)
        return;
    GeoRect bounds;
    maps->GetMapRect(bounds);
    const GeoRect& area = *stored;
    // The stored area must have width and height and lie wholly inside the open map; touching its
    // edge is allowed. If the map spans x from 5 to 15, an area from 4 to 8 fails and the whole
    // map is shown instead, as can happen after a change of map.
    const bool usable = area.x2 - area.x1 != 0.0f && area.y2 - area.y1 != 0.0f && bounds.x1 <= area.x1 &&
                        bounds.y1 <= area.y1 && bounds.x2 >= area.x2 && bounds.y2 >= area.y2;
    control->SetVisibleArea(usable ? area : bounds);
}

void CMapViewManager::OnMapClosing()
{
    std::shared_ptr<MapControlImpl> control = Control();
    if (control) {
        // Only a map view has an area worth keeping: without one the stored area stays.
        if (mapCreated_) {
            GeoRect area;
            control->GetVisibleArea(area);
            if (six::RefCntPtr<CSettingsManager> store = navmgmt::Settings())
                store->SetString(kSettingsUserData, kLastVisibleArea, navmgmt::FormatVisibleArea(area));
        }
        // Categories are hidden before the overmap packages they may come from are unregistered
        // below.
        control->SetVisiblePoiCategories(false, nullptr);
    }
    if (std::shared_ptr<MapFunctionality> maps = Maps()) {
        std::vector<PoiOvermapTypePtr> loaded;
        maps->GetRegisteredOvermapTypes(loaded);
        maps->UnregisterOvermapTypes(loaded);
    }
}

void CMapViewManager::OnMapOpened(const std::wstring& /*path*/)
{
    // Without a map view there is nothing to limit or move, but packages and categories are still
    // set up. The limits go first, so they are in force when the area is restored.
    if (mapCreated_) {
        ApplyResolutionLimits();
        RestoreLastVisibleArea();
    }
    ReloadMapSettings();
}

void CMapViewManager::ReloadMapSettings()
{
    // The order counts: the visible categories are drawn from the registered packages, so these
    // must be registered first.
    AddOvermaps();
    ApplyPoiVisibility();
}

void CMapViewManager::AddOvermaps()
{
    std::shared_ptr<MapFunctionality> maps = Maps();
    six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    if (!maps || !store)
        return;
    std::wstring folder;
    store->GetString(kSettingsApplicationPaths, L"/Settings/Overmap", folder);
    // A leading dot means relative to the base path and is cut off: "./overmap" under "/app"
    // becomes "/app/overmap".
    if (!folder.empty() && folder[0] == L'.')
        folder = store->GetBasePath() + folder.substr(1);
    std::vector<PoiOvermapTypePtr> found;
    maps->GetOvermapTypes(folder.empty() ? nullptr : folder.c_str(), found);
    if (!found.empty())
        maps->RegisterOvermapTypes(found);
}

void CMapViewManager::LoadMapStyleList(const std::wstring& folderText)
{
    std::wstring folder = folderText;
    // One trailing separator is dropped because a backslash is added below: "styles/" with day.stf
    // gives "styles\day.stf". A lone separator is kept.
    if (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\'))
        folder.pop_back();
    std::vector<XmlStringMap> styles;
    for (CFileFinder finder(folder, L"*.stf", false); finder.HasMatch(); finder.Next()) {
        const std::wstring& name = finder.GetName();
        if (finder.IsDirectory() || name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        // Checks the ending itself, whatever the finder's pattern let through: day.STF passes,
        // day.stfx does not.
        const size_t dot = path.find_last_of(L'.');
        if (dot == std::wstring::npos || plat::CompareNoCase(path.substr(dot), L".stf") != 0)
            continue;
        styles.push_back({{L"Name", navmgmt::MapStyleDisplayName(path)}, {L"Path", path}});
    }
    // The list is handed over even when it is empty, so styles of an earlier folder are not kept
    // by skipping the call.
    if (std::shared_ptr<CNavSessionState> session = navmgmt::Session())
        session->SetMapStyleList(styles);
}
