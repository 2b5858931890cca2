/*
 * Turns the interface's requests into calls on the core's map control, schematic drawer and map
 * functionality, which may be absent and are looked up at each use. The first Instance() call
 * builds the manager and installs the settings service that leads back to it. The size setters
 * create each view when its first new rectangle arrives and mark it created; until then the frame
 * calls lend nothing. A map frame is borrowed from one producer, noted in a member and given back
 * to that same producer. The zoom table is empty until LoadSchematicSettings has read it, and
 * zooming does nothing before that.
 */
#include "navmgmt/map/map_view_manager.h"

#include <cwchar>
#include <mutex>

#include "appcore/destination_flag.h"
#include "appcore/dialog_history.h"
#include "appcore/map_overlay.h"
#include "appcore/overlay_source.h"
#include "appcore/route_calculation_drawer.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "navilib/core_view_drawers.h"
#include "navilib/map_control_impl.h"
#include "navilib/map_functionality_impl.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/app_core_map_views.h"
#include "navmgmt/map/hub_map_view_source.h"
#include "navmgmt/map/map_command_makers.h"
#include "navmgmt/map/map_settings_text.h"

namespace {

std::mutex g_instanceLock; // guards g_instance and g_released
six::RefCntPtr<CMapViewManager> g_instance;
// Stays true after ReleaseInstance, so a late Instance() call gets an empty reference instead of
// building a second manager; only RestartForTesting clears it.
bool g_released = false;

// What the settings store and its pages call; each call asks for the process-wide manager.
class SettingsService : public IMapViewManager {
public:
    void ApplyAutoZoomSettings() override
    {
        // The reference taken here lasts until the call has returned, so a ReleaseInstance on
        // another thread cannot destroy the manager in the middle of it. Once the manager is
        // released the reference is empty and the call does nothing.
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->ApplyAutoZoomSettings();
    }
    void LoadSchematicSettings() override
    {
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->LoadSchematicSettings();
    }
    std::vector<std::wstring> GetMapList(bool refresh) override
    {
        // Stays empty when the manager has been released, so the caller sees no maps rather than
        // an error.
        std::vector<std::wstring> list;
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->GetMapList(list, refresh);
        return list;
    }
    std::wstring GetMapDisplayName(const std::wstring& path) override
    {
        // Static and needs no manager, so names can still be formed after the release.
        return CMapViewManager::GetMapDisplayName(path);
    }
    void ApplyPoiVisibility() override
    {
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->ApplyPoiVisibility();
    }
    void SelectMapByPath(const std::wstring& path) override
    {
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->SelectMapByPath(path);
    }
};

// Setup passes true to have the control made (constructor, Connect, SetMapSize); the other callers
// pass false and act only on a control that already exists. The result can be empty either way,
// since there may be no core, so each caller checks it or hands it on as it is.
std::shared_ptr<MapControlImpl> Control(bool create = false)
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetWholeMapControl(create) : nullptr;
}

std::shared_ptr<MapFunctionality> Maps()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetMapFunctionalityImpl() : nullptr;
}

six::RefCntPtr<ICoreSchematicViewDrawer> SchematicDrawer()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetSchematicViewDrawer() : six::RefCntPtr<ICoreSchematicViewDrawer>();
}

// Read once, in the manager's constructor, to choose the flag class: a changed setting shows only
// when a new manager is made.
bool ShowsDestinationSide()
{
    bool side = false;
    if (six::RefCntPtr<CSettingsManager> store = navmgmt::Settings())
        store->GetBool(kSettingsApplication, L"/Settings/TargetFlag/ShowDestinationSide", side);
    return side;
}

Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Rect rect;
    rect.x1 = left;
    rect.y1 = top;
    rect.x2 = right;
    rect.y2 = bottom;
    return rect;
}

bool SameRect(const Rect& a, const Rect& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Defaults of the schematic parameters before the settings are read.
void SetDefaults(SchematicParams& params, bool primary)
{
    params.ArrowSize = primary ? 8 : 5;
    params.Radius = primary ? 20 : 10;
    params.RARadius = primary ? 11 : 6;
    params.RouteWidth = primary ? 6 : 2;
    params.AllWidth = primary ? 1 : 0;
    params.ForWidth = primary ? 1 : 0;
    params.LineBorderWidth = 2;
    params.BackgroundColor = 0xDEDAD5;
    params.LineBorderColor = 0xFFFFFF;
    params.RouteColor = 0x0080FF;
    params.AllColor = 0xFFFFFF;
    params.ForColor = primary ? 0x1200FF : 0x0000FF;
    params.bitmap1.Reset();
    params.bitmap2.Reset();
}

// Overwrites only the fields whose setting exists and parses; the others keep what SetDefaults put
// there, so the defaults must be set first. The key holds the exact screen size: 800 by 480 gives
// /Settings/Map/Schematic/Screen@Res='800x480'/PrimaryParams/ArrowSize for the first field of the
// primary set. No neighbouring size is tried.
void ReadSchematicParams(CSettingsManager& store, SchematicParams& params, const wchar_t* set, int32_t width,
                         int32_t height)
{
    struct IntField {
        const wchar_t* name;
        int32_t SchematicParams::*field;
    };
    struct ColourField {
        const wchar_t* name;
        uint32_t SchematicParams::*field;
    };
    // Each row ties a setting's name to the member it fills, so a new numeric parameter needs a
    // row here and a default in SetDefaults.
    static const IntField ints[] = {
        {L"ArrowSize", &SchematicParams::ArrowSize},
        {L"Radius", &SchematicParams::Radius},
        {L"RARadius", &SchematicParams::RARadius},
        {L"RouteWidth", &SchematicParams::RouteWidth},
        {L"AllWidth", &SchematicParams::AllWidth},
        {L"ForWidth", &SchematicParams::ForWidth},
        {L"LineBorderWidth", &SchematicParams::LineBorderWidth},
    };
    static const ColourField colours[] = {
        {L"BackgroundColor", &SchematicParams::BackgroundColor},
        {L"LineBorderColor", &SchematicParams::LineBorderColor},
        {L"RouteColor", &SchematicParams::RouteColor},
        {L"AllColor", &SchematicParams::AllColor},
        {L"ForColor", &SchematicParams::ForColor},
    };
    wchar_t key[256];
    for (const IntField& f : ints) {
        // The size argument counts wide characters, not bytes, and %ls is the standard conversion
        // for a wide string argument in this wide format.
        std::swprintf(key, 256, L"/Settings/Map/Schematic/Screen@Res='%ix%i'/%ls/%ls", width, height, set, f.name);
        std::wstring text;
        if (store.GetString(kSettingsApplication, key, text)) {
            if (const std::optional<int32_t> value = navmgmt::ParseInt(text))
                params.*f.field = *value;
        }
    }
    for (const ColourField& f : colours) {
        std::swprintf(key, 256, L"/Settings/Map/Schematic/Screen@Res='%ix%i'/%ls/%ls", width, height, set, f.name);
        std::wstring text;
        if (store.GetString(kSettingsApplication, key, text)) {
            if (const std::optional<uint32_t> value = navmgmt::ParseSchematicColour(text))
                params.*f.field = *value;
        }
    }
}

} // namespace

// Each hidden entry takes out at most one list entry: {a, b, a} with {a} hidden leaves {b, a}, and
// hiding a twice leaves {b}. The order of the remaining maps is kept.
void navmgmt::RemoveHiddenMaps(std::vector<std::wstring>& list, const std::vector<std::wstring>& hidden)
{
    for (const std::wstring& path : hidden) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == path) {
                list.erase(it);
                // The erase has invalidated the iterator, so the inner loop must end here.
                break;
            }
        }
    }
}

// Checks, builds, then checks again. Two threads may both build a manager, but only one is
// published and both callers get that one; the spare is destroyed when its builder returns, after
// the lock has been left.
six::RefCntPtr<CMapViewManager> CMapViewManager::Instance()
{
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        if (g_instance || g_released)
            return g_instance;
    }
    // Made outside the lock: the constructor reads the settings and reaches the core.
    six::RefCntPtr<CMapViewManager> made(new CMapViewManager);
    bool first = false;
    six::RefCntPtr<CMapViewManager> result;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        // Repeated because another thread may have published its manager, or released the
        // process-wide one, while this thread was in the constructor.
        if (!g_instance && !g_released) {
            g_instance = made;
            first = true;
        }
        result = g_instance;
    }
    // Runs once for each published manager, with the lock free and g_instance already set, so a
    // service call that arrives during the installation can go through Instance() without
    // deadlock.
    if (first) {
        ServiceSlot<IMapViewManager>::InstallObject(std::make_shared<SettingsService>());
        navmgmt::InstallHubMapViewSource();
        navmgmt::InstallAppCoreMapViews();
        navmgmt::InstallMapCommandMakers();
    }
    return result;
}

void CMapViewManager::ReleaseInstance()
{
    // Declared outside the locked block so that the reference is dropped after the lock is left.
    // If it is the last one, the destructor runs here, and anything in it that asked for
    // Instance() would otherwise wait on a mutex its own thread holds.
    six::RefCntPtr<CMapViewManager> last;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        g_released = true;
        last = std::move(g_instance);
        g_instance = {};
    }
}

void CMapViewManager::RestartForTesting()
{
    // Called before the lock is taken, because ReleaseInstance takes the same non-recursive mutex.
    ReleaseInstance();
    std::lock_guard<std::mutex> guard(g_instanceLock);
    g_released = false;
}

CMapViewManager::CMapViewManager()
{
    // One source serves both the overlay and the flag. The overlay and the flag must exist before
    // the route drawer, which receives plain pointers to them.
    std::shared_ptr<IOverlaySource> source = CreateAppOverlaySource();
    overlay_ = std::make_unique<CMapOverlay>(source);
    overlay_->SetLaneInfoShown(laneInfoShown_);
    if (ShowsDestinationSide())
        targetFlag_ = std::make_unique<CDestinationSideFlag>(source);
    else
        targetFlag_ = std::make_unique<CDestinationFlag>(source);
    routeDrawer_ = std::make_unique<CRouteCalculationDrawer>(Control(true), overlay_.get(), targetFlag_.get());
}

CMapViewManager::~CMapViewManager()
{
    // No map-change notification reaches a manager being destroyed.
    DisconnectAll();
    // Done in the body, while routeDrawer_ still exists: a route frame that is still lent goes
    // back through it. Nothing happens when no frame is out.
    ReleaseHeldFrame();
}

void CMapViewManager::Connect()
{
    // Drops earlier registrations first, so a second Connect does not register the listeners and
    // the flag twice.
    Disconnect();
    if (std::shared_ptr<MapFunctionality> maps = Maps()) {
        ConnectListener(maps->MapImportedList(), this, &CMapViewManager::OnMapImported);
        ConnectListener(maps->MapChangedList(), this, &CMapViewManager::OnMapClosing);
    }
    if (std::shared_ptr<MapControlImpl> control = Control(true))
        ConnectMapDrawingClient(*targetFlag_, *control);
}

void CMapViewManager::Disconnect()
{
    if (std::shared_ptr<MapFunctionality> maps = Maps()) {
        DisconnectListener(maps->MapImportedList(), this);
        DisconnectListener(maps->MapChangedList(), this);
    }
    // Asks for an existing control only; disconnecting must not bring a map control into being.
    if (std::shared_ptr<MapControlImpl> control = Control())
        DisconnectMapDrawingClient(*targetFlag_, *control);
}

void CMapViewManager::OnMapImported(const std::wstring* folder)
{
    // A notification without a folder is passed on as an empty path.
    OnMapOpened(folder ? *folder : std::wstring());
}

IRouteCalculationDrawer* CMapViewManager::GetRouteCalculationDrawer() const
{
    return routeDrawer_.get();
}

void CMapViewManager::SetLaneInfoShown(bool shown)
{
    laneInfoShown_ = shown;
    overlay_->SetLaneInfoShown(shown);
}

// Can be called again at run time. Both records go back to the defaults first, so a setting
// removed since the last load does not leave its old value behind. Without a settings store the
// defaults remain and the zoom table keeps its former steps.
void CMapViewManager::LoadSchematicSettings()
{
    SetDefaults(primaryParams_, true);
    SetDefaults(secondaryParams_, false);
    if (six::RefCntPtr<CSettingsManager> store = navmgmt::Settings()) {
        int32_t width = 0;
        int32_t height = 0;
        store->GetScreenResolution(width, height);
        ReadSchematicParams(*store, primaryParams_, L"PrimaryParams", width, height);
        ReadSchematicParams(*store, secondaryParams_, L"SecondaryParams", width, height);
        primaryParams_.bitmap1.Reset();
        primaryParams_.bitmap2.Reset();
        secondaryParams_.bitmap1.Reset();
        secondaryParams_.bitmap2.Reset();

        std::vector<std::wstring> steps;
        store->GetStringList(kSettingsApplication, L"/Settings/Map/Zoom/Step", steps);
        std::vector<double> read;
        // Steps that do not parse are dropped and the later ones move up, so a zoom index counts
        // the readable steps, not the entries in the settings.
        for (const std::wstring& step : steps) {
            if (const std::optional<float> value = navmgmt::ParseFloat(step))
                read.push_back(static_cast<double>(*value));
        }
        // The table is built beforehand and only swapped under the lock, so the drawing thread's
        // GetZoomSteps waits briefly and sees either the whole old table or the whole new one.
        std::lock_guard<std::mutex> guard(sharedLock_);
        zoomSteps_.swap(read);
    }
    // A reload must reach the drawer too, not only the first secondary view's creation.
    if (mainSchematicCreated_ || secondarySchematicCreated_)
        PushSchematicParams();
}

void CMapViewManager::PushSchematicParams()
{
    if (six::RefCntPtr<ICoreSchematicViewDrawer> core = SchematicDrawer()) {
        if (SchematicViewDrawerImpl* drawer = core->GetDrawer())
            drawer->SetParams(primaryParams_, secondaryParams_);
    }
}

// True means that the rectangle was new, not that a view exists: it is also returned without a
// control and when Create fails. The first call that finds a control creates the view, later ones
// resize it.
bool CMapViewManager::SetMapSize(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const Rect rect = MakeRect(left, top, right, bottom);
    // Compared without the lock because the interface thread is the only writer; the lock is
    // needed for the write below, which other threads may be reading.
    if (SameRect(rect, mapRect_))
        return false;
    {
        std::lock_guard<std::mutex> guard(sharedLock_);
        mapRect_ = rect;
    }
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    std::shared_ptr<MapControlImpl> control = Control(true);
    if (!control)
        return true;
    // The control is given a size, not a position: moving the map from (0, 0, 800, 480) to (10, 0,
    // 810, 480) passes on 800 by 480 again. The settings applied at creation are not repeated.
    if (mapCreated_) {
        control->Resize(width, height);
        return true;
    }
    // The car's and the flags' pictures are decoded under the draw lock: loaded now, before any
    // frame, since a frame drawn on another thread holds its surface's lock, which the
    // interface thread waits for under the draw lock.
    overlay_->PreparePictures();
    targetFlag_->PreparePictures();
    // Runs before sharedLock_ is taken, so threads that read the rectangle or the zoom steps are
    // not held up while the view is built.
    const bool created = control->Create(width, height, overlay_.get());
    {
        std::lock_guard<std::mutex> guard(sharedLock_);
        mapCreated_ = created;
    }
    if (mapCreated_) {
        // The display settings are applied once, right after creation, because they act on a view
        // that must already exist.
        control->SetActive(true);
        ApplyResolutionLimits();
        ApplyAutoZoomSettings();
        ApplyPositionArrowOffsets();
        bool streetNames = true;
        if (six::RefCntPtr<CSettingsManager> store = navmgmt::Settings())
            store->GetBool(kSettingsUser, L"/Settings/Display/StreetNames2D", streetNames);
        control->SetStreetNames(streetNames);
        ApplyPoiVisibility();
    }
    return true;
}

bool CMapViewManager::SetMainSchematicSize(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const Rect rect = MakeRect(left, top, right, bottom);
    if (SameRect(rect, mainSchematicRect_))
        return false;
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    if (six::RefCntPtr<ICoreSchematicViewDrawer> core = SchematicDrawer()) {
        if (SchematicViewDrawerImpl* drawer = core->GetDrawer()) {
            // Only an existing view is resized and redrawn. While creation has not succeeded the
            // flag stays false, and the next different rectangle tries again.
            if (mainSchematicCreated_) {
                drawer->ResizeMain(width, height);
                drawer->Draw();
            } else {
                mainSchematicCreated_ = drawer->CreateMain(width, height);
                // The parameters reach the drawer with the first view, whichever comes first.
                if (mainSchematicCreated_ && !secondarySchematicCreated_)
                    drawer->SetParams(primaryParams_, secondaryParams_);
            }
        }
    }
    mainSchematicRect_ = rect;
    return true;
}

bool CMapViewManager::SetSecondarySchematicSize(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const Rect rect = MakeRect(left, top, right, bottom);
    if (SameRect(rect, secondarySchematicRect_))
        return false;
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    if (six::RefCntPtr<ICoreSchematicViewDrawer> core = SchematicDrawer()) {
        if (SchematicViewDrawerImpl* drawer = core->GetDrawer()) {
            if (secondarySchematicCreated_) {
                drawer->ResizeSecondary(width, height);
            } else {
                secondarySchematicCreated_ = drawer->CreateSecondary(width, height);
                // If the main view was made first, the drawer already has both records; sending
                // them here covers the case where this view comes first.
                if (secondarySchematicCreated_ && !mainSchematicCreated_)
                    drawer->SetParams(primaryParams_, secondaryParams_);
            }
        }
    }
    secondarySchematicRect_ = rect;
    return true;
}

bool CMapViewManager::GetMapRect(Rect& out) const
{
    // On false the caller's rectangle is left as it was.
    if (!mapCreated_)
        return false;
    out = mapRect_;
    return true;
}

bool CMapViewManager::GetMainSchematicRect(Rect& out) const
{
    if (!mainSchematicCreated_)
        return false;
    out = mainSchematicRect_;
    return true;
}

bool CMapViewManager::GetSecondarySchematicRect(Rect& out) const
{
    if (!secondarySchematicCreated_)
        return false;
    out = secondarySchematicRect_;
    return true;
}

// The cut comes first and the check second. With a map of (0, 0, 800, 480), the same rectangle as
// input gives dx = -80 and a quarter height of 120, so (80, 0, 720, 360) is stored. An input from
// -50 to 850 also passes, because it shrinks to 40..760.
bool CMapViewManager::SetRouteRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Single precision, truncated: minus a tenth of the width.
    const auto dx = static_cast<int32_t>(static_cast<float>(left - right) * 0.1f);
    left -= dx;
    right += dx;
    bottom -= static_cast<int32_t>(static_cast<float>(bottom - top) * 0.25f);
    // Touching the map's edges is allowed; only a side beyond them refuses the rectangle.
    if (!mapCreated_ || mapRect_.x1 > left || mapRect_.x2 < right || mapRect_.y1 > top || mapRect_.y2 < bottom)
        return false;
    std::lock_guard<std::mutex> guard(sharedLock_);
    routeRect_ = MakeRect(left, top, right, bottom);
    return true;
}

bool CMapViewManager::GetRouteRect(Rect& out) const
{
    // Locked because the route jobs read the rectangle on other threads while the interface thread
    // may be replacing it.
    std::lock_guard<std::mutex> guard(sharedLock_);
    if (routeRect_.x2 - routeRect_.x1 <= 0 || routeRect_.y2 - routeRect_.y1 <= 0)
        return false;
    out = routeRect_;
    return true;
}

IntPoint CMapViewManager::GetViewCentre() const
{
    std::lock_guard<std::mutex> guard(sharedLock_);
    IntPoint centre;
    if (mapCreated_) {
        // In the coordinates of the stored rectangle, not relative to its corner: 100..900 gives
        // 500. Integer division drops a half, so 0..801 gives 400.
        centre.x = (mapRect_.x1 + mapRect_.x2) / 2;
        centre.y = (mapRect_.y1 + mapRect_.y2) / 2;
    }
    return centre;
}

// Picks one producer in a fixed order and records which, so that the release can go to the same
// one. The surface is a plain pointer: what keeps it valid is the producer's lock or, for a
// junction view, the reference in junctionFrame_.
bool CMapViewManager::GetCurrentBitmap(eRGL_Bitmap*& surface)
{
    surface = nullptr;
    if (!mapCreated_)
        return false;
    IBitmapContextFPtr picture;
    if (routeDrawer_->IsShowing()) {
        routeDrawer_->GetCurrentBitmap(picture);
        // Set whatever picture came back, since the producer has been entered even if it had none;
        // this is why a false result needs the release too. It is a flag and not a count, so a
        // second Get before the release would leave one entry without its exit.
        routeFrameHeld_ = true;
    } else {
        bool junction = false;
        if (GetRouteRequestState() == 0) {
            std::shared_ptr<CNavSessionState> session = navmgmt::Session();
            six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
            // A running simulation counts as following the route; the core's guidance is asked
            // only when there is none.
            bool followed = session && session->IsSimulationActive();
            if (!followed && core) {
                if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(false))
                    followed = routing->IsGuidanceActive();
            }
            // One false condition is enough to show the map instead. Once all of them hold, the
            // map is no longer a fallback: a junction drawer without a picture makes the whole
            // call return false.
            junction = followed && session->IsJunctionViewShown() && session->IsJunctionPictureAvailable() &&
                       !session->IsJunctionViewDismissed() && session->IsJunctionViewActive() &&
                       session->IsJunctionViewReady();
            if (junction && core) {
                if (six::RefCntPtr<ICoreJunctionViewDrawer> drawer = core->GetJunctionViewDrawer()) {
                    if (JunctionViewDrawerImpl* impl = drawer->GetDrawer())
                        impl->GetBitmap(picture);
                }
                // Held until the release: the drawer may drop its picture meanwhile.
                junctionFrame_ = picture;
            }
        }
        if (!junction) {
            if (std::shared_ptr<MapControlImpl> control = Control()) {
                control->GetCurrentBitmap(picture);
                mapFrameHeld_ = true;
            }
        }
    }
    if (!picture || !picture->GetBitmap())
        return false;
    surface = picture->GetBitmap();
    return true;
}

bool CMapViewManager::ReleaseCurrentBitmap()
{
    if (!mapCreated_)
        return false;
    ReleaseHeldFrame();
    return true;
}

// Goes by the flags set at lending time and does not ask again what is showing. The route picture
// may have ended in between, and asking again would send the release to a producer that was never
// entered.
void CMapViewManager::ReleaseHeldFrame()
{
    junctionFrame_.Reset();
    if (routeFrameHeld_) {
        routeDrawer_->ReleaseCurrentBitmap();
        routeFrameHeld_ = false;
    } else if (mapFrameHeld_) {
        if (std::shared_ptr<MapControlImpl> control = Control())
            control->ReleaseCurrentBitmap();
        mapFrameHeld_ = false;
    }
}

namespace {

// Clears both outputs first, so a failed call leaves no old pointers with the caller. The result
// depends on the surface alone; the mask may be null on success.
bool LendSchematic(bool created, bool main, uint32_t background, eRGL_Bitmap*& surface, eRGL_Bitmap*& mask)
{
    surface = nullptr;
    mask = nullptr;
    if (!created)
        return false;
    // Kept in a variable for the whole function, because the plain drawer pointer below is
    // obtained through it.
    six::RefCntPtr<ICoreSchematicViewDrawer> core = SchematicDrawer();
    SchematicViewDrawerImpl* drawer = core ? core->GetDrawer() : nullptr;
    if (!drawer)
        return false;
    IBitmapContextFPtr picture;
    if (main)
        drawer->GetMainBitmap(picture);
    else
        drawer->GetSecondaryBitmap(picture);
    if (!picture)
        return false;
    picture->SetTransparentColor(background);
    surface = picture->GetBitmap();
    mask = picture->GetAlphaMask();
    return surface != nullptr;
}

// True says only that the view exists: it is also returned when the drawer can no longer be
// reached and there is nothing to release.
bool GiveBackSchematic(bool created, bool main)
{
    if (!created)
        return false;
    six::RefCntPtr<ICoreSchematicViewDrawer> core = SchematicDrawer();
    if (SchematicViewDrawerImpl* drawer = core ? core->GetDrawer() : nullptr) {
        if (main)
            drawer->ReleaseMain();
        else
            drawer->ReleaseSecondary();
    }
    return true;
}

} // namespace

bool CMapViewManager::GetMainSchematicBitmap(eRGL_Bitmap*& surface, eRGL_Bitmap*& mask)
{
    // The record's background colour, which SetParams also hands to the drawer, is the one made
    // transparent, so the widget can lay the schematic over other content.
    return LendSchematic(mainSchematicCreated_, true, primaryParams_.BackgroundColor, surface, mask);
}

bool CMapViewManager::ReleaseMainSchematicBitmap()
{
    return GiveBackSchematic(mainSchematicCreated_, true);
}

bool CMapViewManager::GetSecondarySchematicBitmap(eRGL_Bitmap*& surface, eRGL_Bitmap*& mask)
{
    return LendSchematic(secondarySchematicCreated_, false, secondaryParams_.BackgroundColor, surface, mask);
}

bool CMapViewManager::ReleaseSecondarySchematicBitmap()
{
    return GiveBackSchematic(secondarySchematicCreated_, false);
}

bool CMapViewManager::PauseDrawing()
{
    if (std::shared_ptr<MapControlImpl> control = Control())
        control->PauseDrawing(true);
    return true;
}

bool CMapViewManager::WaitForFrameEnd(uint32_t timeoutMs)
{
    std::shared_ptr<MapControlImpl> control = Control();
    // Without a control no frame can be in progress, so the wait counts as successful at once.
    return !control || control->WaitForFrameEnd(timeoutMs);
}

bool CMapViewManager::ResumeDrawing(bool redraw)
{
    if (std::shared_ptr<MapControlImpl> control = Control()) {
        // The pause is lifted before the redraw is requested, so the request does not meet a
        // paused control.
        control->PauseDrawing(false);
        if (redraw)
            control->Redraw(false);
    }
    return true;
}

void CMapViewManager::Redraw()
{
    if (std::shared_ptr<MapControlImpl> control = Control())
        control->Redraw(false);
}

// Moves one entry towards the start of the table. The session's step is read but not written, so
// the caller has to store the returned index or the next call starts from the same step. With 5
// steps and step 2 stored, entry 1 is applied and 1 returned; at step 0 the scale is left alone.
int32_t CMapViewManager::ZoomIn()
{
    if (zoomSteps_.empty())
        return -1;
    std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    int32_t index = session ? session->GetZoomStep() : 0;
    if (index < 1)
        return index;
    // A settings reload may have shortened the table under the stored index.
    const auto last = static_cast<int32_t>(zoomSteps_.size()) - 1;
    // Pulled to one past the end, so that the step below is the last entry: with 5 steps and 8
    // stored, index becomes 5, entry 4 is applied and 4 returned.
    if (index > last + 1)
        index = last + 1;
    if (std::shared_ptr<MapControlImpl> control = Control())
        control->SetScale(zoomSteps_[static_cast<size_t>(index - 1)]);
    return index - 1;
}

// The counterpart towards the end of the table, with the same duty to store the result. With 5
// steps, a stored 2 applies entry 3 and returns 3; a stored 4 or 8 returns 4 without touching the
// scale.
int32_t CMapViewManager::ZoomOut()
{
    if (zoomSteps_.empty())
        return -1;
    std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    int32_t index = session ? session->GetZoomStep() : 0;
    const auto last = static_cast<int32_t>(zoomSteps_.size()) - 1;
    // A settings reload may have shortened the table under the stored index.
    if (index >= last)
        return index > last ? last : index;
    // A stored index below -1 is raised to -1, so that the next step is entry 0 and not a negative
    // subscript.
    if (index < -1)
        index = -1;
    if (std::shared_ptr<MapControlImpl> control = Control())
        control->SetScale(zoomSteps_[static_cast<size_t>(index + 1)]);
    return index + 1;
}

void CMapViewManager::GetMapList(std::vector<std::wstring>& out, bool refresh)
{
    if (refresh) {
        mapList_.clear();
        if (std::shared_ptr<MapFunctionality> maps = Maps())
            maps->GetMapList(mapList_);
        // Hidden paths are filtered only during a refresh, so a map hidden later stays in the kept
        // list until the next one.
        navmgmt::RemoveHiddenMaps(mapList_, hiddenMaps_);
    }
    out = mapList_;
}

bool CMapViewManager::SelectMapByIndex(uint32_t index)
{
    // The index refers to the list as last refreshed, so before the first refresh every index is
    // refused.
    if (index >= mapList_.size() || mapList_[index].empty())
        return false;
    // A copy: opening the map may refresh the list.
    const std::wstring path = mapList_[index];
    return SelectMap(path);
}

bool CMapViewManager::SelectMap(const std::wstring& path)
{
    return SelectMapByPath(path);
}

bool CMapViewManager::SelectMapByPath(const std::wstring& path)
{
    std::shared_ptr<MapFunctionality> maps = Maps();
    // A result of 0 from the map functionality is success; without it the selection fails.
    return maps && maps->SelectMap(path) == 0;
}

void CMapViewManager::HideMap(const std::wstring& path)
{
    hiddenMaps_.push_back(path);
}

// Trailing separators go first, otherwise the last part would be empty: maps/europe/ gives europe.
// A path without separators is returned whole, and one made only of separators gives an empty
// name.
std::wstring CMapViewManager::GetMapDisplayName(const std::wstring& path)
{
    std::wstring folder = path;
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    const size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? folder : folder.substr(slash + 1);
}
