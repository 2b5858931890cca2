/*
 * Holds the process-wide main object, which joins the navigation core's events to the interface,
 * the settings and the device. Positions, map changes and TMC messages arrive through listeners;
 * the handlers keep their state under stateLock_ or favoritesLock_ and pass interface work on as
 * queued commands. Other modules reach the object through service slots that look it up on each
 * request and find nothing after Release. The core must exist before ConnectListeners is called,
 * since it is never made here. Language loading also stores the texts of the fatal stop, and the
 * voice scan fills the session's voice list.
 */
#include "appcore/nav_app_core.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

#include "appcore/app_core_services.h"
#include "appcore/application_cmds.h"
#include "appcore/dialog_history.h"
#include "appcore/history_services.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "appcore/plugin_host.h"
#include "appcore/screenshot_service.h"
#include "appcore/ui_names.h"
#include "base/file_finder.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "mapdata/map_object.h"
#include "mapdata/time_zone_info.h"
#include "navilib/log_facility.h"
#include "navilib/map_control_impl.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"
#include "navilib/tmc_manager_impl.h"
#include "platform/device_services.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/text.h"
#include "poi/address_search_list.h"
#include "poi/poi_category_list.h"
#include "poi/poi_category_table.h"
#include "poi/poi_warner.h"

namespace {

// The lock covers both members. The released flag tells an object not yet made from one already
// given up, so that a late call during shutdown does not make a second one.
struct AppCoreAccessor {
    std::mutex lock;
    std::shared_ptr<CNavAppCore> core;
    bool released = false;
};

AppCoreAccessor& Accessor()
{
    static AppCoreAccessor accessor;
    return accessor;
}

// Returns a counted reference, so the object outlives a Release that runs while the caller works
// with it. Empty before the first Instance and after Release.
std::shared_ptr<CNavAppCore> ExistingAppCore()
{
    AppCoreAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    return accessor.core;
}

// The main object never makes the navigation core: the start-up does.
six::RefCntPtr<NaviLibCoreImpl> ExistingCore()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

// The fix class of a position whose time and place can be trusted.
constexpr int32_t kUsableFixClass = 2;
// The clock is set from GPS at most once per this many seconds of GPS time.
constexpr int64_t kClockSyncSeconds = 300;
// The map dialog's number in the dialog history.
// Hub kind of the TMC question.
constexpr int32_t kTmcModeAutomatic = 1;
constexpr int32_t kTmcModeAsk = 2;
constexpr int32_t kTmcWithdrawn = 1;
// TMC avoidance states.
constexpr int32_t kTmcAvoided = 0;
// ReapplyTmcChoices swaps a message between these two states; a message in another state is left
// as it is.
constexpr int32_t kTmcNotAvoided = 1;
// The favourites' fast access list and its formatter kind.
constexpr ui::ObjectId kFastAccessObject = ui::OBJ_FAST_ACCESS_MENU;
constexpr int32_t kFavoritePoisFormatterKind = 3;
// Language texts of the fatal stop message.
constexpr int32_t kFatalTextId = ui::TXT_FATAL_STOP;
constexpr int32_t kFatalCaptionId = ui::TXT_PRODUCT;
constexpr const wchar_t* kEnglishFile = L"language_files/English.lng";

// Null is accepted, so what a factory returns can be passed straight in. A refused command is
// removed again.
void PostCommand(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (command && handler && !handler->AddCommand(command))
        handler->RemoveCommand(command);
}

// No core and no GPS manager both count as not simulating.
bool IsSimulating(NaviLibCoreImpl* core)
{
    if (!core)
        return false;
    six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(false);
    return gps && gps->IsSimulating();
}

// The country of the position's matched road; 0 when it has none.
uint16_t CountryOf(IGPSPosition& position)
{
    MapObjectPtr link;
    if (!position.QueryLinkObject(link) || !link)
        return 0;
    return link->GetCountryNumber();
}

// Compares the upper-case forms, so .SFS equals .sfs.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    return plat::ToUpperWide(a) == plat::ToUpperWide(b);
}

// The POI warner's categories: those of the first overmap package of type 1 (the POI category
// files of class 1), in the catalogue's order; none without such a package.
std::vector<ResultItemPtr> WarnerCategories(NaviLibCoreImpl& core)
{
    std::vector<ResultItemPtr> items;
    std::shared_ptr<MapFunctionality> maps = core.GetMapFunctionalityImpl();
    six::RefCntPtr<AddressSearchImpl> search = core.GetAddressSearch(true);
    // Every missing part on the way gives an empty list, which ApplyPoiWarnerSettings takes as the
    // order to switch the warner off.
    if (!maps || !search)
        return items;
    six::RefCntPtr<IPoiCategoryTable> table = maps->GetPoiCategories();
    auto* catalogue = dynamic_cast<POICategoryTable*>(table.Get());
    if (!catalogue)
        return items;
    std::vector<PoiOvermapTypePtr> packages;
    maps->GetRegisteredOvermapTypes(packages);
    MapFileEntryPtr file;
    // The search ends at the first package of type 1, even if the catalogue has no file for it; a
    // later package of that type is not tried.
    for (const PoiOvermapTypePtr& package : packages) {
        if (package->GetType() == 1) {
            file = catalogue->GetMap(package->GetContentId());
            break;
        }
    }
    if (!file)
        return items;
    CategoryListOptions options;
    options.needsPlace = false;
    options.countryMode = false;
    options.globalPosition = -1; // the package's categories alone
    options.allMaps = false;
    options.merged = true;
    options.maps.push_back(file);
    const six::RefCntPtr<IResultList> list(CreateFilteredResultList(ResultItemPtr(), L"", 0, options));
    std::unique_ptr<AddressResultIterator> walk;
    search->CreateResultIterator(walk, AddressSearchListPtr(new AddressSearchResultList(list)));
    for (; walk && walk->IsValid(); walk->Next()) {
        ResultItemPtr item;
        walk->Current(item);
        if (item)
            items.push_back(item);
    }
    return items;
}

} // namespace

// Answers null after Release, so callers have to test the result. The object is made while the
// lock is held and the mutex is not recursive, so the constructor must not call Instance or
// ExistingAppCore.
std::shared_ptr<CNavAppCore> CNavAppCore::Instance()
{
    AppCoreAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    if (!accessor.core && !accessor.released)
        accessor.core = std::make_shared<CNavAppCore>();
    return accessor.core;
}

// The flag and the swap share one lock, so no Instance call can make a new object between them.
// Callers that still hold a reference keep the old object alive until they drop it.
void CNavAppCore::Release()
{
    std::shared_ptr<CNavAppCore> last;
    AppCoreAccessor& accessor = Accessor();
    {
        std::lock_guard<std::mutex> guard(accessor.lock);
        accessor.released = true;
        last.swap(accessor.core);
    }
    // The object goes outside the lock: its destructor may reach other singletons.
}

// Makes nothing itself; the next Instance call does.
void CNavAppCore::AllowRecreationForTests()
{
    AppCoreAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    accessor.released = false;
}

namespace {

// The settings pages' view of the main object; a separate object because the pages' favourite
// load answers nothing while the main object's tells whether a map was open.
class SettingsAppCore : public ISettingsAppCore {
public:
    // The counted reference keeps the main object alive for as long as someone holds this view.
    explicit SettingsAppCore(std::shared_ptr<CNavAppCore> core) : core_(std::move(core)) {}
    void RecalculateRoute() override { core_->RecalculateRoute(); }
    void LoadFavoritePois() override { core_->LoadFavoritePois(); }
    void ApplyPoiWarnerSettings() override { core_->ApplyPoiWarnerSettings(); }

private:
    std::shared_ptr<CNavAppCore> core_;
};

// CStartTmcRecalculationCmd's way to the process-wide object.
class TmcRecalculationStarter : public ITmcRecalculationStarter {
public:
    // Holds no reference and looks the object up at the call, so a command that runs after Release
    // does nothing.
    void StartTmcRecalculation() override
    {
        if (std::shared_ptr<CNavAppCore> core = ExistingAppCore())
            core->StartTmcRecalculation();
    }
};

// The dialog history's session commands' way to the main object; the map screen mode they set
// is the route request state the history keeps.
class HistoryAppCore : public IHistoryAppCore {
public:
    explicit HistoryAppCore(std::shared_ptr<CNavAppCore> core) : core_(std::move(core)) {}
    void ApplyRouteOptions() override { core_->ApplyRouteOptions(); }
    // The history knows only the error code, so the target is passed as empty.
    void ShowRouteError(int32_t code) override { core_->ShowRouteError(code, TargetPtr()); }
    void StartRoutePlanCalculation() override { core_->StartRoutePlanCalculation(); }
    bool ReapplyTmcChoices() override { return core_->ReapplyTmcChoices(); }
    void SetMapScreenMode(int32_t mode) override { SetRouteRequestState(mode); }

private:
    std::shared_ptr<CNavAppCore> core_;
};

} // namespace

// The factories run at each request. The two adapter slots give a new adapter each time, or null
// without a main object; the TMC starter can be one lasting object because it holds no reference.
void CNavAppCore::InstallServices()
{
    // The slots follow the process-wide object: empty once it is released.
    ServiceSlot<INavAppCore>::Install([] { return std::shared_ptr<INavAppCore>(ExistingAppCore()); });
    ServiceSlot<ISettingsAppCore>::Install([]() -> std::shared_ptr<ISettingsAppCore> {
        std::shared_ptr<CNavAppCore> core = ExistingAppCore();
        return core ? std::make_shared<SettingsAppCore>(std::move(core)) : nullptr;
    });
    ServiceSlot<IFatalExit>::Install([] { return std::shared_ptr<IFatalExit>(ExistingAppCore()); });
    ServiceSlot<ITmcQuestionState>::Install([] { return std::shared_ptr<ITmcQuestionState>(ExistingAppCore()); });
    ServiceSlot<IHistoryAppCore>::Install([]() -> std::shared_ptr<IHistoryAppCore> {
        std::shared_ptr<CNavAppCore> core = ExistingAppCore();
        return core ? std::make_shared<HistoryAppCore>(std::move(core)) : nullptr;
    });
    ServiceSlot<ITmcRecalculationStarter>::InstallObject(std::make_shared<TmcRecalculationStarter>());
}

CNavAppCore::~CNavAppCore()
{
    // The handlers run on the components' threads: none may reach the members below.
    DisconnectAll();
    DisconnectHardwareListeners();
}

// --- listeners ---

void CNavAppCore::ConnectListeners()
{
    // Before the start-up has made the core nothing is connected and nothing is remembered, so the
    // call has to come after it.
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    if (!core)
        return;
    if (six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(true))
        ConnectListener(gps->positionListeners, this, &CNavAppCore::OnPosition);
    if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(true))
        ConnectListener(routing->destinationReached, this, &CNavAppCore::OnRouteEvent);
    if (std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl()) {
        ConnectListener(maps->MapImportedList(), this, &CNavAppCore::ApplyMapChange);
        ConnectListener(maps->MapChangedList(), this, &CNavAppCore::OnMapChanged);
    }
    six::RefCntPtr<ICoreTmcManager> tmc = core->GetTMCManagerImpl(true);
    // The list belongs to the full manager class; a manager of another class is left unconnected.
    if (auto* whole = dynamic_cast<TMCManagerImpl*>(tmc.Get()))
        ConnectListener(whole->applicationList, this, &CNavAppCore::OnTmcMessages);
    // Made here if need be: the logbook refuses every start that nobody allows, and the start-up
    // asks for it only later.
    if (std::shared_ptr<ILogFacility> logbook = core->GetWholeLogFacility(true))
        ConnectListener(logbook->StartQuery(), this, &CNavAppCore::OnLogbookQuery);
}

// Mirrors ConnectListeners but asks for the components with false, so that taking the listeners
// off does not make a component. A listener added there needs its counterpart here.
void CNavAppCore::DisconnectListeners()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    if (!core)
        return;
    if (six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(false))
        DisconnectListener(gps->positionListeners, this);
    if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(false))
        DisconnectListener(routing->destinationReached, this);
    if (std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl()) {
        DisconnectListener(maps->MapImportedList(), this);
        DisconnectListener(maps->MapChangedList(), this);
    }
    six::RefCntPtr<ICoreTmcManager> tmc = core->GetTMCManagerImpl(false);
    if (auto* whole = dynamic_cast<TMCManagerImpl*>(tmc.Get()))
        DisconnectListener(whole->applicationList, this);
    if (std::shared_ptr<ILogFacility> logbook = core->GetWholeLogFacility(false))
        DisconnectListener(logbook->StartQuery(), this);
}

// --- position ---

void CNavAppCore::OnPosition(six::IntfPtr<IGPSPosition> position)
{
    // The connector hands on an empty reference when the event held none: nothing to learn.
    if (!position || position->GetFixClass() != kUsableFixClass)
        return;
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    // Held to the end of the function, including the border check and the queuing of its popup.
    MutexGuard guard(stateLock_);
    const GPSInfo* info = position->GetGPSInfo();
    // A simulated drive carries made-up times, so it must set neither the clock nor the stored
    // date.
    if (info && !IsSimulating(core.Get())) {
        std::tm calendar{};
        calendar.tm_sec = info->second;
        calendar.tm_min = info->minute;
        calendar.tm_hour = info->hour;
        calendar.tm_mday = info->day;
        // The standard calendar counts months from 0 and years from 1900: GPS month 3 becomes 2,
        // and year 24 becomes 124, which is 2024.
        calendar.tm_mon = info->month - 1;
        calendar.tm_year = info->year + 100; // two-digit year of the 2000s
        calendar.tm_wday = 2;
        const plat::CNavTime gpsTime(calendar);
        // The flag limits the look at the setting to the first usable time of the process. A date
        // already stored is kept, so the setting holds the first GPS time ever seen and not the
        // latest.
        if (!mapUpdateDateStored_) {
            mapUpdateDateStored_ = true;
            std::wstring stored;
            if (settings &&
                (!settings->GetString(kSettingsUser, L"/Settings/MapUpdateFlag/Date", stored) || stored.empty()))
                settings->SetString(kSettingsUser, L"/Settings/MapUpdateFlag/Date", gpsTime.serialize());
        }
        // Detection counts as on when there are no settings.
        bool autoDetect = true;
        if (settings)
            settings->GetBool(kSettingsApplication, L"/Settings/TimeZone/AutoDetection", autoDetect);
        // The difference has to exceed the span: after a sync at 12:00:00 a position at 12:05:00
        // is still passed over and one at 12:05:01 is taken. A time earlier than the last sync
        // does not count either.
        if (autoDetect && gpsTime - lastClockSync_ > plat::CNavTimeSpan(kClockSyncSeconds)) {
            MapObjectPtr link;
            TimeZoneInfoPtr zoneInfo;
            // The zone comes from the matched road, so a position without one leaves clock and
            // zone as they are.
            if (position->QueryLinkObject(link) && link && link->GetTimeZone(zoneInfo) && zoneInfo) {
                // Only this process's clock and zone: the host's are never touched.
                const plat::CNavTimeZone zone(zoneInfo->GetName());
                const plat::CNavTime local = gpsTime + zone;
                plat::SetGMTNavTime(gpsTime);
                plat::SetTimezone(zone);
                plat::SetLocalNavTime(local);
            }
            // Moved on even when no zone was found, so the next attempt waits for the next
            // interval. It also paces the saving of the visible area below, which would otherwise
            // write the settings at every position.
            lastClockSync_ = gpsTime;
            std::shared_ptr<MapControlImpl> control = core ? core->GetWholeMapControl(false) : nullptr;
            if (control && settings) {
                GeoRect area;
                control->GetVisibleArea(area);
                char text[160];
                // Gives four numbers with six decimals each, such as
                // 1.500000|2.000000|3.000000|4.500000; snprintf cuts the text at the buffer's end.
                std::snprintf(text, sizeof text, "%f|%f|%f|%f", area.x1, area.y1, area.x2, area.y2);
                settings->SetString(kSettingsUserData, L"/Settings/LastVisibleArea", plat::Utf8ToWide(text));
                settings->SaveUserSettings();
            }
        }
    }

    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    GpsPositionPtr previous = session ? session->GetLastValidPosition() : GpsPositionPtr();
    // The border notice needs an earlier position to compare with and is meant for the map dialog
    // alone.
    if (!previous || !history || history->GetCurrentIndex() != ui::DLG_MAP)
        return;
    const uint16_t before = CountryOf(*previous);
    const uint16_t now = CountryOf(*position);
    // A country of 0 means no matched road and is no crossing: 1 then 2 goes on, while 1 then 0
    // and 0 then 2 both stop here.
    if (before == 0 || now == 0 || before == now)
        return;
    bool borderInfo = false;
    if (settings)
        settings->GetBool(kSettingsUser, L"/Settings/Display/BorderInfo", borderInfo);
    if (!borderInfo)
        return;
    if (std::shared_ptr<IAppCoreCommandFactory> commands = ServiceSlot<IAppCoreCommandFactory>::Get())
        PostCommand(commands->MakeBorderInfoPopup());
}

// The answer goes back through the pointer. A logbook may start unless a simulation runs, and a
// missing core counts as no simulation.
void CNavAppCore::OnLogbookQuery(bool* answer)
{
    if (!answer)
        return;
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    *answer = !IsSimulating(core.Get());
}

// --- maps and favourite POIs ---

void CNavAppCore::OnMapChanged()
{
    // Takes over the old entries, which are then destroyed after the lock is released. The list
    // stays empty until LoadFavoritePois runs again.
    std::vector<ResultItemPtr> gone;
    MutexGuard guard(favoritesLock_);
    favoritePois_.swap(gone);
    guard.Unlock();
}

void CNavAppCore::ApplyMapChange(const std::wstring* /*path*/)
{
    // Runs first, so that the fast access filler queued next works with the favourites of the new
    // map.
    LoadFavoritePois();
    if (std::shared_ptr<IAppCoreFillerFactory> fillers = ServiceSlot<IAppCoreFillerFactory>::Get())
        PostCommand(fillers->MakeFastAccessFiller(kFastAccessObject, kFavoritePoisFormatterKind));
    if (std::shared_ptr<IAppCoreSearchSessions> searches = ServiceSlot<IAppCoreSearchSessions>::Get()) {
        searches->PrepareNearbySearch(0, std::wstring());
        searches->RestoreLastCountry();
        searches->LoadNearbySearchSettings();
    }
    ApplyPoiWarnerSettings();
}

bool CNavAppCore::LoadFavoritePois()
{
    // Built outside the lock, then swapped in: the interface thread copies the list meanwhile.
    std::vector<ResultItemPtr> fresh;
    bool mapOpen = false;
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    if (maps && maps->IsMapOpen(nullptr)) {
        mapOpen = true;
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        std::shared_ptr<ITarget> target = core->CreateTarget();
        std::vector<std::wstring> texts;
        // One target object reads the stored texts in turn. A text it cannot read, or one without
        // a result, is skipped, so the list may be shorter than the setting.
        if (settings && target && settings->GetStringList(kSettingsUser, L"/Settings/FavoritePOIs/POI", texts)) {
            for (const std::wstring& text : texts) {
                if (!target->FromText(text))
                    continue;
                if (ResultItemPtr item = target->GetResultChain(true))
                    fresh.push_back(item);
            }
        }
    }
    MutexGuard guard(favoritesLock_);
    // Also done without an open map, which empties the list. The previous entries are now in fresh
    // and go after the unlock.
    favoritePois_.swap(fresh);
    guard.Unlock();
    // Tells whether a map was open, not whether any favourite was found.
    return mapOpen;
}

bool CNavAppCore::CopyStoredList(std::vector<ResultItemPtr>& out)
{
    MutexGuard guard(favoritesLock_);
    // With nothing stored, out keeps what the caller had in it.
    if (favoritePois_.empty())
        return false;
    out = favoritePois_;
    return true;
}

bool CNavAppCore::IsPoiWarnerActive()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    six::RefCntPtr<ICorePoiWarner> warner = core ? core->GetPOIWarner(true) : six::RefCntPtr<ICorePoiWarner>();
    return warner && warner->IsActive();
}

void CNavAppCore::ApplyPoiWarnerSettings()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<POIWarnerImpl> warner = core ? core->GetWholePoiWarner(true) : nullptr;
    if (!warner)
        return;
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    // Read as a flag: -1, the answer still open, counts as on, as after accepting the question.
    bool active = false;
    if (settings)
        settings->GetBool(kSettingsUser, L"/Settings/POIWarner/Active", active);
    // Categories are gathered only for an active warner. The core cannot be null here, as the
    // warner came from it.
    const std::vector<ResultItemPtr> categories = active ? WarnerCategories(*core) : std::vector<ResultItemPtr>();
    // Covers both the warner switched off and a warner switched on without any categories to warn
    // of; TMC processing is ended along with it.
    if (categories.empty()) {
        warner->SetActive(false);
        warner->SetProcessTMC(false);
        return;
    }
    // Set before activation, so that the warner does not start with the types of an earlier call.
    warner->SetInterestingTypes(categories);
    warner->SetActive(true);
    warner->SetIssueVoiceWarnings(true);
    warner->SetDemoMode(true);
    std::wstring events;
    if (settings)
        settings->GetString(kSettingsApplication, L"/Settings/POIWarner/TMC", events);
    // The warner takes part in TMC only when the application settings name events for it.
    if (events.empty()) {
        warner->SetProcessTMC(false);
    } else {
        warner->SetInterestingTMCEventIds(events);
        warner->SetProcessTMC(true);
    }
}

// --- TMC ---

void CNavAppCore::ToggleTmcChoice(int32_t messageId)
{
    // A second toggle takes the choice back: 7, 9, 7 leaves only 9. The list thus holds an id at
    // most once.
    auto found = std::find(tmcChoices.begin(), tmcChoices.end(), messageId);
    if (found != tmcChoices.end())
        tmcChoices.erase(found);
    else
        tmcChoices.push_back(messageId);
}

bool CNavAppCore::HasTmcChoice(int32_t messageId) const
{
    return std::find(tmcChoices.begin(), tmcChoices.end(), messageId) != tmcChoices.end();
}

// Gathers what a batch of messages asks for and settles it once at the end. In the automatic mode
// a message with a detour is enough to want a new route; in the asking mode new messages wait for
// the user. In any other mode the batch adds nothing.
void CNavAppCore::OnTmcMessages(const std::vector<TmcMessageEntry>* entries)
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    // Never made here: the notifying thread must not make components.
    std::shared_ptr<ITmcManager> tmc = core ? core->GetTMCManager(false) : nullptr;
    if (!tmc || !entries)
        return;
    const int32_t mode = tmc->GetRecalculationMode();
    MutexGuard guard(stateLock_);
    if (mode == kTmcModeAutomatic) {
        for (const TmcMessageEntry& entry : *entries)
            if (entry.message && entry.message->detour)
                recalculationWanted_ = true;
    } else if (mode == kTmcModeAsk) {
        for (const TmcMessageEntry& entry : *entries) {
            if (!entry.message)
                continue;
            // A withdrawn message needs no question: if including it again succeeds, the route is
            // worth calculating anew. Any other kind joins the queue for the user.
            if (entry.kind == kTmcWithdrawn) {
                if (tmc->IncludeMessage(entry.message->messageId))
                    recalculationWanted_ = true;
            } else {
                pendingTmcMessages_.push_back(entry.message->messageId);
            }
        }
    }
    // While messages still wait for an answer the wish is kept, so that one recalculation serves
    // them all. A question already raised is not raised a second time.
    if (recalculationWanted_ && pendingTmcMessages_.empty()) {
        PostTmcRecalculation();
        recalculationWanted_ = false;
    } else if (!pendingTmcMessages_.empty() && !tmcQuestionRaised_) {
        RaiseTmcQuestionLocked();
    }
}

void CNavAppCore::OnTmcQuestionAnswered()
{
    MutexGuard guard(stateLock_);
    // Messages that came in during the question lead to a new one; the choices are applied only
    // once the queue is empty.
    if (!pendingTmcMessages_.empty()) {
        RaiseTmcQuestionLocked();
        return;
    }
    tmcQuestionRaised_ = false;
    // Comes before the test below, since applied choices are themselves a reason to recalculate.
    // It runs with stateLock_ held and takes no lock of its own.
    if (ReapplyTmcChoices())
        recalculationWanted_ = true;
    if (recalculationWanted_) {
        PostTmcRecalculation();
        recalculationWanted_ = false;
    }
}

// Hands out the messages in the order of arrival. Taking one marks the question as heard, which
// IsTmcQuestionUnheard then reports.
bool CNavAppCore::PopPendingTmcMessage(int32_t& messageId)
{
    MutexGuard guard(stateLock_);
    if (pendingTmcMessages_.empty())
        return false;
    messageId = pendingTmcMessages_.front();
    pendingTmcMessages_.pop_front();
    tmcQuestionHeard_ = true;
    return true;
}

bool CNavAppCore::IsTmcQuestionUnheard()
{
    MutexGuard guard(stateLock_);
    // All three must hold: a question raised, no message taken from it yet, and something left to
    // take.
    return tmcQuestionRaised_ && !tmcQuestionHeard_ && !pendingTmcMessages_.empty();
}

// Turns the state of each chosen message round: an avoided one is included again, and one not
// avoided is avoided.
bool CNavAppCore::ReapplyTmcChoices()
{
    if (tmcChoices.empty())
        return false;
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<ITmcManager> tmc = core ? core->GetTMCManager(true) : nullptr;
    for (int32_t id : tmcChoices) {
        TmcMessageInfoPtr message = tmc ? tmc->GetMessage(id) : nullptr;
        // A message that has gone since the choice is skipped.
        if (!message)
            continue;
        if (message->state == kTmcNotAvoided)
            tmc->AvoidMessage(id);
        else if (message->state == kTmcAvoided)
            tmc->IncludeMessage(id);
    }
    // Cleared so that a second call does not turn the same messages back. The answer is true
    // whenever there were choices, even if none of their messages could be found.
    tmcChoices.clear();
    return true;
}

// The caller holds stateLock_. Both flags are set before the event goes out, so the question
// counts as new and unheard from the start.
void CNavAppCore::RaiseTmcQuestionLocked()
{
    tmcQuestionRaised_ = true;
    tmcQuestionHeard_ = false;
    if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
        hub->Fire(HubEvent::TmcQuestion);
}

// Only queues commands, as both callers hold stateLock_. The view mode command goes in ahead of
// the recalculation.
void CNavAppCore::PostTmcRecalculation()
{
    if (std::shared_ptr<IAppCoreCommandFactory> commands = ServiceSlot<IAppCoreCommandFactory>::Get())
        PostCommand(commands->MakeSetMapViewMode(2));
    // The command reaches the main object through ServiceSlot<ITmcRecalculationStarter>.
    PostCommand(new CStartTmcRecalculationCmd);
}

// --- route targets ---

void CNavAppCore::GetRouteTargets(RouteDescriptionPtr& out, bool refresh)
{
    // The description is kept between calls. A refresh without routing or without a plan leaves
    // the kept one in place, so out can be an earlier description, or empty if none was ever made.
    if (!routeTargets_ || refresh) {
        six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
        six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(true) : six::RefCntPtr<ICoreRouting>();
        auto* whole = dynamic_cast<IRouting*>(routing.Get());
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
        if (whole && plan)
            routeTargets_ = whole->GetRouteDescription(plan);
    }
    out = routeTargets_;
}

// --- hardware listeners ---

bool CNavAppCore::RenewHardwareKeyListener()
{
    // The platform was given a plain pointer, so the old listener has to be disconnected before it
    // is destroyed. Without a factory there is no listener afterwards, and the answer is still
    // true.
    if (keyListener_) {
        plat::Disconnect(keyListener_.get());
        keyListener_.reset();
    }
    if (std::shared_ptr<IHardwareKeyListenerFactory> factory = ServiceSlot<IHardwareKeyListenerFactory>::Get())
        keyListener_ = factory->MakeHardwareKeyListener();
    if (keyListener_)
        plat::Connect(keyListener_.get());
    return true;
}

void CNavAppCore::ConnectHardwareListeners()
{
    RenewHardwareKeyListener();
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    // Left by a capture a kill stopped, whether or not captures are on now.
    ScreenshotService::Instance().RemoveUnfinishedShots();
    int32_t shotMode = 0;
    // Captures need the mode to be exactly 1; with any other value the service is not connected
    // and gets no trigger key.
    if (settings && settings->GetInt(kSettingsApplication, L"/Settings/ShotMode", shotMode) && shotMode == 1) {
        int32_t shotKey = 0;
        settings->GetInt(kSettingsApplication, L"/Settings/ShotKey", shotKey);
        ScreenshotService::Instance().SetTrigger(shotKey);
        plat::Connect(&ScreenshotService::Instance());
        shotListenerConnected_ = true;
    }
    // A repeated call keeps the card listener it finds, whereas the key listener is renewed each
    // time.
    if (!cardListener_) {
        cardListener_ = std::make_unique<StorageCardListener>();
        plat::Connect(cardListener_.get());
    }
}

// Each listener is tested and then cleared, so a second call, such as the destructor's after an
// explicit one, finds nothing to do. The screenshot service is a singleton and is only
// disconnected, not destroyed.
void CNavAppCore::DisconnectHardwareListeners()
{
    if (keyListener_) {
        plat::Disconnect(keyListener_.get());
        keyListener_.reset();
    }
    if (shotListenerConnected_) {
        plat::Disconnect(&ScreenshotService::Instance());
        shotListenerConnected_ = false;
    }
    if (cardListener_) {
        plat::Disconnect(cardListener_.get());
        cardListener_.reset();
    }
}

plat::IHardwareKeyListener* CNavAppCore::GetHardwareKeyListener()
{
    // The object keeps ownership; the pointer is good until the next renewal or disconnection and
    // is null when there is no listener.
    return keyListener_.get();
}

// --- the fatal stop ---

void CNavAppCore::FatalExit(int32_t code)
{
    // Copied under the state lock, which a language load on the interface thread holds while
    // it writes them; the stop lock alone would not keep them still.
    std::wstring text;
    std::wstring caption;
    {
        // The block ends this lock before the stop lock is taken, so the two are not held together
        // here.
        MutexGuard guard(stateLock_);
        text = fatalText_;
        caption = fatalCaption_;
    }
    // Held through the message box until the process ends, so a second thread with a fatal error
    // waits here and shows no box of its own.
    MutexGuard stop(stopLock_);
    plat::StopResetIdleTimer();
    if (code == StorageCardListener::kExitCode) {
        text += L"!";
    } else {
        char suffix[32];
        // Splits the code into its two lowest bits and the rest: 13 gives [1-3], as 13 & 3 is 1
        // and 13 >> 2 is 3.
        std::snprintf(suffix, sizeof suffix, " [%d-%d]", code & 3, code >> 2);
        text += plat::Utf8ToWide(suffix);
    }
    int32_t behaviour = 0;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        settings->GetInt(kSettingsApplication, L"/Settings/ExitBehaviour", behaviour);
    plat::ShowWarningMessageBox(text, caption);
    // The values 1 and 2 reset the device before the process ends; with any other value, or
    // without settings, only the process ends.
    if (behaviour == 1 || behaviour == 2)
        plat::ResetDevice();
    plat::EndProcess(1);
}

// --- language and voices ---

const wchar_t* CNavAppCore::LanguageFileOf(int32_t languageId)
{
    // An id without a case of its own, such as 25, gets the German file. That differs from a file
    // that fails to load, for which LoadLanguageFile turns to English.
    switch (languageId) {
    case 1:
        return L"language_files/English.lng";
    case 2:
        return L"language_files/German.lng";
    case 3:
        return L"language_files/French.lng";
    case 4:
        return L"language_files/Spanish.lng";
    case 5:
        return L"language_files/Italian.lng";
    case 6:
        return L"language_files/Dutch.lng";
    case 7:
        return L"language_files/Portuguese.lng";
    case 8:
        return L"language_files/Swedish.lng";
    case 9:
        return L"language_files/Danish.lng";
    case 10:
        return L"language_files/Finnish.lng";
    case 11:
        return L"language_files/Norwegian.lng";
    case 12:
        return L"language_files/Czech.lng";
    case 20:
        return L"language_files/Greek.lng";
    case 21:
        return L"language_files/USEnglish.lng";
    case 22:
        return L"language_files/USSpanish.lng";
    case 23:
        return L"language_files/Turkish.lng";
    case 24:
        return L"language_files/Polish.lng";
    case 26:
        return L"language_files/Flemish.lng";
    case 29:
        return L"language_files/Russian.lng";
    case 32:
        return L"language_files/Hungarian.lng";
    case 67:
        return L"language_files/CanadianFrench.lng";
    default:
        return L"language_files/German.lng";
    }
}

void CNavAppCore::LoadLanguageFile(int32_t languageId)
{
    // Without a handler the stop texts from an earlier load stay as they are.
    CGUILocalisationHandler* handler = CGUILocalisationHandler::GetInstance();
    if (!handler)
        return;
    const std::wstring file = LanguageFileOf(languageId);
    try {
        handler->LoadLocalisationFile(CTextString(file.c_str()));
    } catch (...) {
        // Reported by the handler. Only English ships, so the interface falls back to it
        // rather than stay without texts.
        if (file != kEnglishFile) {
            try {
                handler->LoadLocalisationFile(CTextString(kEnglishFile));
            } catch (...) {
            }
        }
    }
    // Fetched now and kept, so that FatalExit can show its message without the localisation
    // handler.
    std::wstring text;
    std::wstring caption;
    try {
        text = ToWString(handler->GetText(kFatalTextId));
        caption = ToWString(handler->GetText(kFatalCaptionId));
    } catch (...) {
        // No file was ever loaded: the stop message goes without texts.
    }
    // Taken only for the two moves; loading the file and looking up the texts happen outside the
    // lock.
    MutexGuard guard(stateLock_);
    fatalText_ = std::move(text);
    fatalCaption_ = std::move(caption);
}

// Used when only the language is known; SetLanguage does the same work with a complete voice
// selection. Both load the texts before the speech is set and the favourites are read again.
void CNavAppCore::ChangeLanguage(int32_t languageId)
{
    LoadLanguageFile(languageId);
    SetSpeechLanguage(languageId);
    LoadFavoritePois();
    // Only a running host hears of it: a language change never starts the add-on module.
    if (std::shared_ptr<CPluginHost> host = CPluginHost::Existing())
        host->SetLanguage(languageId);
}

void CNavAppCore::SetLanguage(const VoiceSelection& selection)
{
    LoadLanguageFile(selection.language);
    SetVoice(selection);
    LoadFavoritePois();
    if (std::shared_ptr<CPluginHost> host = CPluginHost::Existing())
        host->SetLanguage(selection.language);
}

void CNavAppCore::SetVoice(VoiceSelection selection)
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    // Without a core the selection is dropped and not kept for later.
    if (std::shared_ptr<IAppFunctionality> speech = core ? core->GetAppFunctionality() : nullptr)
        speech->SetLanguageSettings(ToLanguageSettings(selection));
}

void CNavAppCore::SetSpeechLanguage(int32_t languageId)
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    if (std::shared_ptr<IAppFunctionality> speech = core ? core->GetAppFunctionality() : nullptr)
        speech->SetLanguage(languageId, -1);
}

bool IsVoiceFolderName(const std::wstring& name)
{
    // The markers may stand anywhere in the name and their case counts: standard_german_tts
    // matches, standard_german_TTS does not.
    return name.find(L"_tts") != std::wstring::npos || name.find(L"_sound") != std::wstring::npos;
}

VoiceEntry CNavAppCore::ParseVoiceName(const std::wstring& text)
{
    std::wstring base = text;
    const size_t slash = text.rfind(L'\\');
    // A folder is passed as a bare name and used whole; only a path with a backslash loses its
    // folder part and extension.
    if (slash != std::wstring::npos) {
        const size_t dot = text.rfind(L'.');
        // A dot before the last backslash belongs to a folder name and must not cut the file name.
        const size_t end = dot != std::wstring::npos && dot > slash ? dot : text.size();
        base = text.substr(slash + 1, end - slash - 1);
    }
    const size_t first = base.find(L'_');
    const size_t last = base.rfind(L'_');
    // At least two different underscores are needed to split the name in three. The empty entry
    // returned otherwise makes ScanVoices skip it.
    if (first == std::wstring::npos || first == last)
        return {};
    const std::wstring name = base.substr(0, first);
    // Everything between the first and the last underscore is the language. So standard_german_tts
    // gives standard, german and tts with the display name Standard (TTS), and max_en_us_sound
    // gives the language en_us.
    const std::wstring language = base.substr(first + 1, last - first - 1);
    const std::wstring speaker = base.substr(last + 1);
    std::wstring display = name;
    if (!display.empty())
        display[0] = plat::ToUpperWide(display[0]);
    if (EqualsNoCase(speaker, L"tts"))
        display += L" (TTS)";
    // A side effect of parsing: the session learns the language of every voice name that could be
    // split.
    if (std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance())
        session->AddVoiceLanguage(language);
    return VoiceEntry{{L"DisplayName", display}, {L"Name", name}, {L"Language", language}, {L"SpeakerType", speaker}};
}

void CNavAppCore::ScanVoices(std::wstring folder)
{
    // Drops one closing separator, since the paths below add their own. A folder that is a single
    // separator is kept, as it would otherwise become empty.
    if (folder.size() >= 2 && (folder.back() == L'/' || folder.back() == L'\\'))
        folder.pop_back();
    std::vector<XmlStringMap> voices;
    for (CFileFinder finder(folder, L"*", false); finder.HasMatch(); finder.Next()) {
        const std::wstring& name = finder.GetName();
        if (name == L"." || name == L"..")
            continue;
        VoiceEntry entry;
        // A voice is either a folder with a marker in its name or a file with the extension .sfs;
        // anything else leaves the entry empty and is passed over.
        if (finder.IsDirectory()) {
            if (IsVoiceFolderName(name))
                entry = ParseVoiceName(name);
        } else {
            const std::wstring path = finder.CurrentFolder() + L"\\" + name;
            // A name without "." has no extension and so is no sound archive.
            const size_t dot = path.rfind(L'.');
            if (dot != std::wstring::npos && EqualsNoCase(path.substr(dot), L".sfs"))
                entry = ParseVoiceName(path);
        }
        if (entry.empty())
            continue;
        // The standard voice goes to the front, whatever order the finder has; the others keep the
        // order in which they were found.
        if (EqualsNoCase(entry[L"Name"], L"standard"))
            voices.insert(voices.begin(), std::move(entry));
        else
            voices.push_back(std::move(entry));
    }
    // Also stored when nothing was found, so the session then gets an empty list and not the
    // voices of an earlier scan.
    if (std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance())
        session->SetVoiceList(voices);
}
