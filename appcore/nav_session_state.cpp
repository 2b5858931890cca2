/*
 * Holds the live state of a navigation session (target, positions, route, stored lists, flags) in
 * one shared object that Create installs and Instance hands out. Connect ties it to the map
 * events: an opened map leads to RestoreMapState, which loads the target, lists and last position,
 * and a changed map leads to SaveMapState, which writes them back and clears what belonged to the
 * old map. Between the two the storage pointers are null, so the methods here that use them test
 * for that first. Choosing a target also feeds the recent list, and the home is marked by a kind
 * inside the list entries. One mutex, lock_, guards the members and is taken again in nested
 * calls.
 */
#include "appcore/nav_session_state.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <mutex>
#include <string_view>
#include <utility>

#include "appcore/nav_event_hub.h"
#include "appcore/ui_names.h"
#include "base/counted_mutex.h"
#include "base/locked_access.h"
#include "base/service_slot.h"
#include "base/services/command_factory.h"
#include "base/settings_manager.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/route_storage.h"
#include "navilib/target_storage.h"

namespace {

// "The destination could not be stored."
constexpr int32_t kTextRecentNotSaved = ui::TXT_FAVOURITE_NOT_STORED;
// "The home address could not be stored.": the favourite may well be stored, its home mark not.
constexpr int32_t kTextHomeNotSaved = ui::TXT_HOME_NOT_STORED;

// Holds one reference of its own; callers of Instance hold others, so the state can outlive
// Release until the last of them lets go.
struct SessionAccessor {
    std::mutex lock;
    std::shared_ptr<CNavSessionState> state; // guarded by lock
};

// A function-local static is built on first use and thread-safely, so the accessor is ready
// however early the first call comes.
SessionAccessor& Accessor()
{
    static SessionAccessor accessor;
    return accessor;
}

constexpr const wchar_t* kLastTargetKey = L"/Settings/LastTarget";
constexpr const wchar_t* kLastGpsPositionKey = L"/Settings/LastGpsPosition";
constexpr const wchar_t* kRecentMaxKey = L"/Settings/RecentTargets/MaxNumber";
constexpr int32_t kDefaultRecentMax = 30;

// Within this of a degree two positions are one (about 10 m).
constexpr float kSamePlaceDegrees = 0.00009f;

// Town first and street first name one address by different chains (the street's towns as its
// text, or the town's district as one more element), so the stored lists take them for two
// destinations; listed, both read alike. The same top element by type and name at the same
// position is one destination.
bool NamesTheSamePlace(ITarget& a, ITarget& b)
{
    // The current position moves, so an entry of that kind never counts as equal to a fixed
    // address, even while the two coincide.
    if (a.GetKind() == kTargetCurrentPosition || b.GetKind() == kTargetCurrentPosition)
        return false;
    const ResultItemPtr first = a.GetResultChain(false);
    const ResultItemPtr second = b.GetResultChain(false);
    if (!first || !second || first->GetType() != second->GetType())
        return false;
    // A missing name counts as an empty one here, because wcscmp must not be given null.
    const wchar_t* firstName = first->GetName();
    const wchar_t* secondName = second->GetName();
    if (std::wcscmp(firstName ? firstName : L"", secondName ? secondName : L"") != 0)
        return false;
    GeoPoint p;
    GeoPoint q;
    if (!a.GetPosition(p) || !b.GetPosition(q))
        return false;
    // Measured per axis, not as a distance: longitudes 8.40000 and 8.40005 differ by 0.00005 and
    // match, 8.4000 and 8.4001 differ by 0.0001 and do not. Both axes must be within the limit.
    return std::fabs(p.x - q.x) < kSamePlaceDegrees && std::fabs(p.y - q.y) < kSamePlaceDegrees;
}

// Event kind of the junction view state.

// The session state never makes the core: start-up does, and a store without it goes without.
six::RefCntPtr<NaviLibCoreImpl> ExistingCore()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

// One number as "%f" reads it in the C locale: leading blanks, a sign, then what follows of
// a decimal number. Advances pos behind it; false when there is none.
bool ScanFloat(const std::wstring& text, size_t& pos, float& out)
{
    // The blanks are skipped in the caller's pos itself, so pos may have moved even when the
    // result is false.
    while (pos < text.size() && (text[pos] == L' ' || text[pos] == L'\t' || text[pos] == L'\r' || text[pos] == L'\n'))
        ++pos;
    // from_chars works on char, so the ASCII run is copied narrow; the first character outside
    // ASCII ends the run and with it the number.
    std::string ascii;
    for (size_t i = pos; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    // from_chars takes a leading minus but no plus, so the sign is handled here and the digits are
    // parsed behind it.
    size_t sign = 0;
    if (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-'))
        sign = 1;
    // A second sign has to be refused here: from_chars would accept the minus that is left in
    // "--5" or "+-5".
    if (sign < ascii.size() && (ascii[sign] == '+' || ascii[sign] == '-'))
        return false;
    double value = 0.0;
    const char* begin = ascii.data() + sign;
    const auto [end, ec] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (end == begin || ec != std::errc())
        return false;
    out = static_cast<float>(ascii[0] == '-' ? -value : value);
    // Counted from the start of ascii, so the sign is included: for "-8.5|49" end lies 4
    // characters in and pos lands on the bar.
    pos += static_cast<size_t>(end - ascii.data());
    return true;
}

// "%f|%f": longitude and latitude.
bool ParsePosition(const std::wstring& text, GeoPoint& out)
{
    size_t pos = 0;
    GeoPoint point;
    if (!ScanFloat(text, pos, point.x) || pos >= text.size() || text[pos] != L'|')
        return false;
    ++pos;
    if (!ScanFloat(text, pos, point.y))
        return false;
    out = point;
    return true;
}

std::wstring FormatFixed(float value)
{
    // Room for the longest finite float: a sign, 39 digits before the point, the point and 6
    // decimals make 47 characters. to_chars writes no terminating null, hence the string is built
    // from the two pointers. It also ignores the locale, so the decimal sign stays the point that
    // ScanFloat expects.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
    return std::wstring(buffer, result.ptr);
}

std::wstring FormatPosition(const GeoPoint& point)
{
    return FormatFixed(point.x) + L"|" + FormatFixed(point.y);
}

std::shared_ptr<ITargetStorage> OpenStorage(NaviLibCoreImpl& core, const std::wstring& path)
{
    std::shared_ptr<ITargetStorage> storage = core.CreateTargetStorage(path.c_str(), L"");
    std::wstring side;
    // A missing file is an empty storage, written on its first change.
    if (storage)
        storage->Load(side);
    return storage;
}

// The home target test: the same place and the same name (two missing names are equal).
bool IsSameHome(const ITarget& a, const ITarget& b)
{
    GeoPoint pa;
    GeoPoint pb;
    const bool hasA = a.GetPosition(pa);
    const bool hasB = b.GetPosition(pb);
    // Positions are compared exactly here, without the tolerance of NamesTheSamePlace. Two targets
    // that both lack a position go on to the name test; one with and one without are different.
    if (hasA != hasB || (hasA && (pa.x != pb.x || pa.y != pb.y)))
        return false;
    const wchar_t* nameA = a.GetName();
    const wchar_t* nameB = b.GetName();
    if (!nameA || !nameB)
        return !nameA && !nameB;
    return std::wcscmp(nameA, nameB) == 0;
}

// The home is no separate record but the favourite that carries this kind; taking the mark away
// means setting kTargetByChain.
constexpr int32_t kHomeKind = kTargetByChainKeepName;

} // namespace

void CNavSessionState::Create()
{
    auto state = std::make_shared<CNavSessionState>();
    // Declared outside the block so that a replaced state is destroyed only after the accessor
    // lock is released; its destructor would otherwise run with that lock held.
    std::shared_ptr<CNavSessionState> previous;
    {
        SessionAccessor& accessor = Accessor();
        std::lock_guard<std::mutex> guard(accessor.lock);
        previous = std::exchange(accessor.state, std::move(state));
    }
    // The lambda captures no state and asks Instance each time it runs, so it does not keep the
    // session alive and yields null after Release.
    ServiceSlot<INavSessionState>::Install([] { return std::shared_ptr<INavSessionState>(Instance()); });
}

std::shared_ptr<CNavSessionState> CNavSessionState::Instance()
{
    SessionAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    return accessor.state;
}

void CNavSessionState::Release()
{
    // Declared before the guard and therefore destroyed after it: if this was the last reference,
    // the destructor runs with the accessor lock already free.
    std::shared_ptr<CNavSessionState> last;
    SessionAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    last.swap(accessor.state);
}

CNavSessionState::~CNavSessionState()
{
    // The map events run on other threads: none may reach the members below once they go.
    DisconnectAll();
}

// Does nothing while there is no core or map functionality, so it has to be called once the core
// exists.
void CNavSessionState::Connect()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    if (!maps)
        return;
    // Once per list, however often it is called.
    DisconnectListener(maps->MapImportedList(), this);
    DisconnectListener(maps->MapChangedList(), this);
    ConnectListener(maps->MapImportedList(), this, &CNavSessionState::OnMapOpened);
    ConnectListener(maps->MapChangedList(), this, &CNavSessionState::SaveMapState);
    // Covers a map that is already open when the session connects; those opened later arrive
    // through OnMapOpened.
    if (maps->IsMapOpen(nullptr))
        RestoreMapState();
}

void CNavSessionState::Disconnect()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    if (!maps)
        return;
    DisconnectListener(maps->MapImportedList(), this);
    DisconnectListener(maps->MapChangedList(), this);
}

void CNavSessionState::OnMapOpened(const std::wstring*)
{
    RestoreMapState();
}

// Takes no lock itself; RestoreMapState and SetPosition call it with lock_ held. Without map
// functionality no point counts as inside, so no position is accepted.
bool CNavSessionState::IsInMapLocked(const GeoPoint& point)
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    if (!maps)
        return false;
    GeoRect rect;
    maps->GetMapRect(rect);
    // The maximum edge belongs to the neighbouring map.
    return point.x >= rect.x1 && point.x < rect.x2 && point.y >= rect.y1 && point.y < rect.y2;
}

// Counterpart of SaveMapState. Without settings or core it returns before touching a member.
void CNavSessionState::RestoreMapState()
{
    MutexGuard guard(lock_);
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    if (!settings || !core)
        return;
    std::wstring text;
    if (settings->GetString(kSettingsUserData, kLastTargetKey, text)) {
        TargetPtr target = ::CreateTarget(core->GetContext());
        // A target the current map does not hold is not this map's.
        const bool usable = target && target->FromText(text) && target->IsValid();
        target_ = usable ? target : TargetPtr();
    }
    const std::wstring folder = settings->GetUserSettingsPath();
    recentTargets_ = OpenStorage(*core, folder + L"/Recent.storage");
    favorites_ = OpenStorage(*core, folder + L"/Favorites.storage");
    GeoPoint last;
    // The order of the tests matters: text still holds the target when the key is missing, and
    // point may be used only once parsing has succeeded. A position outside the current map leaves
    // lastGpsPosition_ as it was.
    if (settings->GetString(kSettingsUserData, kLastGpsPositionKey, text) && ParsePosition(text, last) &&
        IsInMapLocked(last))
        lastGpsPosition_ = last;
    routeStorage_ = core->CreateRouteStorage((folder + L"/Routes").c_str());
}

// Runs when the map changes: writes out what is to last, then empties the members tied to the old
// map, so nothing refers to its objects afterwards. If there are no settings, the target and
// position are cleared without being written. Flags such as firstStart_ and the zoom step stay.
void CNavSessionState::SaveMapState()
{
    MutexGuard guard(lock_);
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    if (target_) {
        if (settings)
            settings->SetString(kSettingsUserData, kLastTargetKey, target_->ToText());
        target_.Reset();
    }
    centreObject_.Reset();
    if (recentTargets_) {
        recentTargets_->Save(false);
        recentTargets_.reset();
    }
    if (favorites_) {
        favorites_->Save(false);
        favorites_.reset();
    }
    // Zero in both coordinates stands for "no position yet". One zero alone is a real place: 0 and
    // 51.5 is still saved.
    if (lastGpsPosition_.x != 0.0f || lastGpsPosition_.y != 0.0f) {
        if (settings)
            settings->SetString(kSettingsUserData, kLastGpsPositionKey, FormatPosition(lastGpsPosition_));
        lastGpsPosition_ = GeoPoint{};
    }
    route_.Reset();
    currentRoad_ = MapObjectDescription();
    roadInfo_ = RoadInfo();
    poiWarnings_.Reset();
    // Not lost for good: GetRouteManager makes a new one at the next request.
    routeManager_.reset();
    position_.Reset();
    lastValidPosition_.Reset();
    routeStorage_.reset();
}

void CNavSessionState::SetFirstStart(bool first)
{
    LockedSet(lock_, firstStart_, first);
}

bool CNavSessionState::IsFirstStart()
{
    return LockedGet(lock_, firstStart_);
}

void CNavSessionState::SetRoute(const AdviceIteratorPtr& route)
{
    LockedSet(lock_, route_, route);
}

// The pointer is fetched under the lock, but the object behind it is shared with the session;
// lock_ does not cover what the caller does with it later. The same holds for the other getters
// that return pointers.
AdviceIteratorPtr CNavSessionState::GetRoute()
{
    return LockedGet(lock_, route_);
}

void CNavSessionState::SetCurrentRoad(const MapObjectDescription& road)
{
    LockedSet(lock_, currentRoad_, road);
}

MapObjectDescription CNavSessionState::GetCurrentRoad()
{
    return LockedGet(lock_, currentRoad_);
}

void CNavSessionState::SetCalculating(bool calculating)
{
    LockedSet(lock_, calculating_, calculating);
}

bool CNavSessionState::IsCalculating()
{
    return LockedGet(lock_, calculating_);
}

void CNavSessionState::SetRecalculating(bool recalculating)
{
    LockedSet(lock_, recalculating_, recalculating);
}

bool CNavSessionState::IsRecalculating()
{
    return LockedGet(lock_, recalculating_);
}

void CNavSessionState::SetZoomStep(int32_t step)
{
    LockedSet(lock_, zoomStep_, step);
}

int32_t CNavSessionState::GetZoomStep()
{
    return LockedGet(lock_, zoomStep_);
}

void CNavSessionState::SetCentreObject(const MapObjectPtr& object)
{
    LockedSet(lock_, centreObject_, object);
}

MapObjectPtr CNavSessionState::GetCentreObject()
{
    return LockedGet(lock_, centreObject_);
}

void CNavSessionState::SetRoadInfo(const RoadInfo& info)
{
    LockedSet(lock_, roadInfo_, info);
}

RoadInfo CNavSessionState::GetRoadInfo()
{
    return LockedGet(lock_, roadInfo_);
}

void CNavSessionState::SetPoiWarnings(const PoiWarningsPtr& warnings)
{
    LockedSet(lock_, poiWarnings_, warnings);
}

PoiWarningsPtr CNavSessionState::GetPoiWarnings()
{
    return LockedGet(lock_, poiWarnings_);
}

// Both values change under one lock, so GetPowerState cannot return a new first value with an old
// second one.
void CNavSessionState::SetPowerState(int32_t first, int32_t second)
{
    MutexGuard guard(lock_);
    powerState_[0] = first;
    powerState_[1] = second;
}

void CNavSessionState::GetPowerState(int32_t& first, int32_t& second)
{
    MutexGuard guard(lock_);
    first = powerState_[0];
    second = powerState_[1];
}

void CNavSessionState::SetBluetoothState(int32_t state)
{
    LockedSet(lock_, bluetoothState_, state);
}

int32_t CNavSessionState::GetBluetoothState()
{
    return LockedGet(lock_, bluetoothState_);
}

void CNavSessionState::SetScreenLocked(bool locked)
{
    LockedSet(lock_, screenLocked_, locked);
}

bool CNavSessionState::IsScreenLocked()
{
    return LockedGet(lock_, screenLocked_);
}

// Makes a search result the target. Countries, federal states and POI categories are too coarse to
// drive to and leave the current target untouched.
void CNavSessionState::SetTargetFromResult(const ResultItemPtr& item)
{
    if (!item)
        return;
    switch (item->GetType()) {
    case kResultCountry:
    case kResultFederalState:
    case kResultPoiCategory:
    case kResultPoiSubcategory:
        return;
    default:
        break;
    }
    MutexGuard guard(lock_);
    // An existing target is reused in place, so a holder of the pointer from GetTarget sees the
    // change. Kind, name and description are reset first, or those of the previous destination
    // would stay on the new one.
    if (target_) {
        target_->SetKind(kTargetByChain, nullptr);
        target_->SetName(nullptr);
        target_->SetDescription(nullptr);
    } else {
        six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
        if (!core)
            return;
        target_ = ::CreateTarget(core->GetContext());
        if (!target_)
            return;
    }
    target_->SetResultChain(item);
    AddToRecentTargets(target_);
}

// Keeps a clone, so later changes to the caller's object do not reach the session. A null target
// clears the current one and adds nothing to the recent list.
void CNavSessionState::SetTarget(const TargetPtr& target)
{
    MutexGuard guard(lock_);
    target_ = target ? target->Clone() : TargetPtr();
    if (target_)
        AddToRecentTargets(target_);
}

TargetPtr CNavSessionState::GetTarget()
{
    return LockedGet(lock_, target_);
}

std::shared_ptr<ITargetStorage> CNavSessionState::GetFavorites()
{
    return LockedGet(lock_, favorites_);
}

// Null while no map state is loaded. A pointer kept across a map change still refers to the old
// storage, as RestoreMapState opens a new one, so fetch it anew instead of storing it.
std::shared_ptr<ITargetStorage> CNavSessionState::GetRecentTargets()
{
    return LockedGet(lock_, recentTargets_);
}

void CNavSessionState::SetRouteManager(const std::shared_ptr<IRouteManager>& manager)
{
    LockedSet(lock_, routeManager_, manager);
}

// Creates the manager on first request, under the lock, so two threads cannot each make one. Null
// when there is no core.
std::shared_ptr<IRouteManager> CNavSessionState::GetRouteManager()
{
    MutexGuard guard(lock_);
    if (!routeManager_)
        if (six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore())
            routeManager_ = core->CreateRouteManager();
    return routeManager_;
}

void CNavSessionState::SetPosition(const GpsPositionPtr& position)
{
    MutexGuard guard(lock_);
    // The latest position is kept whatever its quality, even null; the checks below only decide
    // whether it also becomes the last valid one.
    position_ = position;
    if (!position || position->GetFixClass() != kGpsValidFix || simulationActive_)
        return;
    const GPSInfo* info = position->GetGPSInfo();
    if (!info)
        return;
    // Longitude is x and latitude is y, the order IsInMapLocked and FormatPosition rely on.
    const GeoPoint point{info->longitude, info->latitude};
    if (!IsInMapLocked(point))
        return;
    // The plain coordinates are what SaveMapState writes; the position object lives only as long
    // as the map state.
    lastGpsPosition_ = point;
    lastValidPosition_ = position;
}

GpsPositionPtr CNavSessionState::GetPosition()
{
    return LockedGet(lock_, position_);
}

GpsPositionPtr CNavSessionState::GetLastValidPosition()
{
    return LockedGet(lock_, lastValidPosition_);
}

GeoPoint CNavSessionState::GetLastGpsPosition()
{
    return LockedGet(lock_, lastGpsPosition_);
}

std::shared_ptr<IRouteStorage> CNavSessionState::GetRouteStorage()
{
    return LockedGet(lock_, routeStorage_);
}

// Makes target the one home in the favourites, adding it if it is not there. With A as home, then
// B and a second equal B, choosing B turns A into an ordinary favourite, marks the first B and
// leaves the second B ordinary.
void CNavSessionState::SetHomeTarget(const TargetPtr& target)
{
    if (!target)
        return;
    MutexGuard guard(lock_);
    if (favorites_) {
        // The mark is set on the caller's own object, before the loop, so that the clone inserted
        // further down carries it too.
        target->SetKind(kHomeKind, nullptr);
        bool found = false;
        const int32_t count = favorites_->GetCount();
        for (int32_t i = 0; i < count; ++i) {
            TargetPtr entry = favorites_->GetAt(i);
            if (!entry)
                continue;
            if (IsSameHome(*entry, *target)) {
                // There is one home: a second equal entry is an ordinary favourite.
                entry->SetKind(found ? kTargetByChain : kHomeKind, nullptr);
                found = true;
            } else if (entry->GetKind() == kHomeKind) {
                entry->SetKind(kTargetByChain, nullptr);
            }
        }
        if (!found)
            favorites_->Insert(target->Clone(), kInsertAtEnd, kDuplicateRefuse);
        // The kinds changed inside the entries, which the storage does not see: written anyway.
        if (!favorites_->Save(true))
            PostUserMessage(kTextHomeNotSaved); // the home would be gone at the next start
        std::wstring side;
        favorites_->Load(side);
    }
    // The recent list only has its marks brought into line: nothing is inserted, and here every
    // equal entry gets the home kind, not just the first.
    if (recentTargets_) {
        const int32_t count = recentTargets_->GetCount();
        for (int32_t i = 0; i < count; ++i) {
            TargetPtr entry = recentTargets_->GetAt(i);
            if (!entry)
                continue;
            if (IsSameHome(*entry, *target))
                entry->SetKind(kHomeKind, nullptr);
            else if (entry->GetKind() == kHomeKind)
                entry->SetKind(kTargetByChain, nullptr);
        }
    }
}

// Returns the first favourite with the home kind, without cloning it, or null when there is none
// or no favourites are loaded.
TargetPtr CNavSessionState::GetHomeTarget()
{
    MutexGuard guard(lock_);
    if (!favorites_)
        return TargetPtr();
    const int32_t count = favorites_->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TargetPtr entry = favorites_->GetAt(i);
        if (entry && entry->GetKind() == kHomeKind)
            return entry;
    }
    return TargetPtr();
}

// Clears both position objects on either change, so a simulated position is not taken for a real
// one or the reverse. lastGpsPosition_ stays, so the place to be saved outlives a simulation.
void CNavSessionState::SetSimulationActive(bool active)
{
    MutexGuard guard(lock_);
    simulationActive_ = active;
    lastValidPosition_.Reset();
    position_.Reset();
}

bool CNavSessionState::IsSimulationActive()
{
    return LockedGet(lock_, simulationActive_);
}

// Tells whether a simulation was running and ends it in one locked step, so of two callers at once
// only one gets true. Unlike SetSimulationActive(false) it leaves the positions alone.
bool CNavSessionState::EndSimulation()
{
    MutexGuard guard(lock_);
    return std::exchange(simulationActive_, false);
}

void CNavSessionState::SetDestinationReached(bool reached)
{
    LockedSet(lock_, destinationReached_, reached);
}

bool CNavSessionState::IsDestinationReached()
{
    return LockedGet(lock_, destinationReached_);
}

std::vector<XmlStringMap> CNavSessionState::GetPowerWarnings()
{
    return LockedGet(lock_, powerWarnings_);
}

void CNavSessionState::SetPowerWarnings(std::vector<XmlStringMap> warnings)
{
    LockedSet(lock_, powerWarnings_, std::move(warnings));
}

void CNavSessionState::SetJunctionViewShown(bool shown)
{
    LockedSet(lock_, junctionViewShown_, shown);
}

bool CNavSessionState::IsJunctionViewShown()
{
    return LockedGet(lock_, junctionViewShown_);
}

void CNavSessionState::SetJunctionPictureAvailable(bool available)
{
    LockedSet(lock_, junctionPictureAvailable_, available);
}

bool CNavSessionState::IsJunctionPictureAvailable()
{
    return LockedGet(lock_, junctionPictureAvailable_);
}

// Only a dismissal is announced; taking it back changes the flag without an event.
void CNavSessionState::SetJunctionViewDismissed(bool dismissed)
{
    MutexGuard guard(lock_);
    junctionViewDismissed_ = dismissed;
    if (!dismissed)
        return;
    // Under the session lock, which comes before the hub's.
    if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
        hub->Fire(HubEvent::JunctionView);
}

bool CNavSessionState::IsJunctionViewDismissed()
{
    return LockedGet(lock_, junctionViewDismissed_);
}

void CNavSessionState::SetMapStyleList(const std::vector<XmlStringMap>& styles)
{
    LockedSet(lock_, mapStyles_, styles);
}

std::vector<XmlStringMap> CNavSessionState::GetMapStyleList()
{
    return LockedGet(lock_, mapStyles_);
}

// Asking for the count can create the route manager. GetCount runs without lock_; the local
// pointer keeps the manager alive if SaveMapState drops it meanwhile.
int32_t CNavSessionState::GetRoutePointCount()
{
    std::shared_ptr<IRouteManager> manager = GetRouteManager();
    return manager ? manager->GetCount() : 0;
}

// Puts target at the front of the recent list, so the newest comes first and the oldest last.
// SetTarget and SetTargetFromResult call it while holding lock_, so lock_ must allow the same
// thread to take it again.
void CNavSessionState::AddToRecentTargets(const TargetPtr& target)
{
    MutexGuard guard(lock_);
    if (!recentTargets_ || !target)
        return;
    // A country or federal state becomes the current target when chosen in its list (the last
    // country), but is no destination: listed, it showed as a blank entry that cannot be used.
    if (const ResultItemPtr chain = target->GetResultChain(false)) {
        const int32_t type = chain->GetType();
        if (type == kResultCountry || type == kResultFederalState)
            return;
    }
    // Runs backwards because RemoveAt moves the later entries down: with matches at 1 and 2,
    // removing 2 first leaves 1 where it was, while a forward loop would skip the second.
    for (int32_t i = recentTargets_->GetCount() - 1; i >= 0; --i)
        if (const TargetPtr entry = recentTargets_->GetAt(i); entry && NamesTheSamePlace(*entry, *target))
            recentTargets_->RemoveAt(i);
    // The list gets its own clone, because SetTargetFromResult changes target_ in place and would
    // otherwise rewrite the entry of the previous destination.
    recentTargets_->Insert(target->Clone(), kInsertAtFront, kDuplicateReplace);
    int32_t maximum = kDefaultRecentMax;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        settings->GetInt(kSettingsApplication, kRecentMaxKey, maximum);
    // A negative limit would keep the loop below going on an empty list and ask for index -1. A
    // limit of 0 empties the list, including the entry just added.
    if (maximum < 0)
        maximum = 0;
    // Cuts from the end, where the oldest are: with a limit of 30 and 31 entries, index 30 goes. A
    // refused removal ends the loop, so no newer entry is removed in place of the one that stayed.
    for (int32_t count = recentTargets_->GetCount(); count > maximum; --count)
        if (!recentTargets_->RemoveAt(count - 1))
            break;
    // The previous file stays; the list shows what a restart would not.
    if (!recentTargets_->Save(false))
        PostUserMessage(kTextRecentNotSaved);
}
