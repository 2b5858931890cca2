/*
 * Connects the application with the add-on module in both directions. Inbound, a worker thread
 * waits in the module's command handler, decodes each record and carries it out on a private route
 * plan or on the session, then posts interface commands. Outbound, the event handlers turn
 * position, guidance, speech and volume changes into records or values and call the module on the
 * notifying thread. The host and its thread share a Runner through counted pointers, so neither
 * has to outlive the other. Ending goes in a fixed order: raise the released flag, call the
 * module's exit, join the thread, and only then unload the module.
 */
#include "appcore/plugin_host.h"

#include <mutex>

#include "appcore/app_services.h"
#include "appcore/nav_session_state.h"
#include "appcore/plugin_map_objects.h"
#include "appcore/plugin_module.h"
#include "appcore/plugin_records.h"
#include "appcore/post_command.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "base/worker_thread.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/core_components.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "poi/address_search_list.h"
#include "poi/address_text_list.h"
#include "positioning/gps_manager.h"
#include "platform/text.h"

namespace {

// The host and the released flag change under one lock. Nothing here clears released again, so
// once it is set no new host is stored.
struct HostAccessor {
    std::mutex lock;
    std::shared_ptr<CPluginHost> host; // guarded by lock
    bool released = false;             // guarded by lock
};

// A function-local static is built once, on the first call, even when several threads arrive
// together.
HostAccessor& Accessor()
{
    static HostAccessor accessor;
    return accessor;
}

six::RefCntPtr<NaviLibCoreImpl> ExistingCore()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

using appcore::Post;

// The first result of the address search over the command's texts, empty when unresolved.
ResultItemPtr ResolveAddress(NaviLibCoreImpl& core, const PluginCommand& command)
{
    AddressRecord address;
    address.city = command.city;
    address.postalCode = command.postalCode;
    address.street = command.street;
    address.longitude = static_cast<float>(command.longitude);
    address.latitude = static_cast<float>(command.latitude);
    six::RefCntPtr<IResultList> list;
    CreateAddressTextResultList(list, address);
    six::RefCntPtr<AddressSearchImpl> search = core.GetAddressSearch(true);
    if (!list || !search)
        return ResultItemPtr();
    std::unique_ptr<AddressResultIterator> walk;
    search->CreateResultIterator(walk, AddressSearchListPtr(new AddressSearchResultList(list)));
    ResultItemPtr item;
    // A search without a hit leaves the item empty, and the callers then drop the command without
    // touching the plan or the session.
    if (walk && walk->IsValid())
        walk->Current(item);
    return item;
}

} // namespace

// The released flag is atomic because the stopping thread sets it while the command thread polls
// it without the lock. The lock covers only the plan pointer, not the plan's contents.
struct CPluginHost::Runner {
    std::shared_ptr<CPluginModule> module;
    std::atomic<bool> released{false};
    std::mutex lock;
    std::shared_ptr<IRouteManager> routeManager; // guarded by lock

    // Hands out a counted copy, so a command keeps working on the plan it started with, without
    // holding the lock, even when the pointer is replaced meanwhile.
    std::shared_ptr<IRouteManager> Plan()
    {
        std::lock_guard<std::mutex> guard(lock);
        return routeManager;
    }
    void Run();
    void Carry(const PluginCommand& command);
};

void CPluginHost::Runner::Run()
{
    while (!released) {
        uint8_t record[QX_CMD_RECORD_SIZE] = {};
        // 0: the module has no command any more (it returns so after QX_Exit_V01).
        if (!module->commandHandler(record))
            break;
        // Tested again because the release may have come while the handler was waiting; a record
        // returned after that is dropped instead of reaching a session or core that is shutting
        // down.
        if (released)
            break;
        Carry(DecodePluginCommand(record));
    }
}

// Types 0 and 1 build the private plan, 5 sets a single target and 6 hands the plan over; other
// types are ignored. For example 0, 1, 1 with both addresses resolved inserts the current position
// and two addresses, and 6 then starts that route. After 0 alone the plan holds one point, so 6
// does nothing.
void CPluginHost::Runner::Carry(const PluginCommand& command)
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<IRouteManager> plan = Plan();
    if (!core || !session || !plan)
        return;
    switch (command.type) {
    case 0: {
        plan->Clear();
        const GeoPoint last = session->GetLastGpsPosition();
        TargetPtr target = ::CreateTarget(core->GetContext());
        if (!target)
            return;
        // The session reports (0, 0) while it has no GPS position; a null pointer is passed then
        // instead of that point.
        target->SetKind(kTargetCurrentPosition, last.x != 0.0f && last.y != 0.0f ? &last : nullptr);
        plan->Insert(target, -1);
        break;
    }
    case 1: {
        ResultItemPtr item = ResolveAddress(*core, command);
        if (!item)
            return;
        TargetPtr target = ::CreateTarget(core->GetContext());
        if (!target)
            return;
        target->SetResultChain(item);
        plan->Insert(target, -1);
        break;
    }
    case 5: {
        ResultItemPtr item = ResolveAddress(*core, command);
        if (!item)
            return;
        // The target is set before the commands are posted, so that they find it when they run.
        // Without a factory the target still changes, but the view does not follow.
        session->SetTargetFromResult(item);
        if (std::shared_ptr<IPluginCommandFactory> factory = ServiceSlot<IPluginCommandFactory>::Get()) {
            Post(factory->MakeMapModeChangeCommand(1));
            Post(factory->MakeShowTargetOnMapCommand());
        }
        break;
    }
    case 6: {
        if (plan->GetCount() < 2)
            return;
        // The plan goes to the session; the next plug-in route starts a fresh one, so the
        // commands that follow never change the plan the interface and routing use.
        std::shared_ptr<IRouteManager> fresh = core->CreateRouteManager();
        // Leaving here changes nothing: the built plan stays with the runner, and a repeated
        // command can still hand it over.
        if (!fresh)
            return;
        {
            // The lock ends with this block, before the session is called, so the runner's lock
            // and the session's are not held together here.
            std::lock_guard<std::mutex> guard(lock);
            routeManager = fresh;
        }
        session->SetRouteManager(plan);
        // The stop is posted ahead of the calculation, so a navigation still running on the
        // earlier plan ends before the new one is calculated.
        if (std::shared_ptr<IPluginCommandFactory> factory = ServiceSlot<IPluginCommandFactory>::Get()) {
            Post(factory->MakeMapModeChangeCommand(2));
            Post(factory->MakeStopNavigationCommand());
            Post(factory->MakeCalculateRoutePlanCommand());
        }
        break;
    }
    default:
        break;
    }
}

namespace {

uint32_t RunCommands(void* userData)
{
    // The thread's own holder: the runner stays while the thread runs, whatever the host does.
    std::unique_ptr<std::shared_ptr<CPluginHost::Runner>> runner(
        static_cast<std::shared_ptr<CPluginHost::Runner>*>(userData));
    (*runner)->Run();
    return 0;
}

} // namespace

std::shared_ptr<CPluginHost> CPluginHost::Instance()
{
    HostAccessor& accessor = Accessor();
    {
        std::lock_guard<std::mutex> guard(accessor.lock);
        if (accessor.host || accessor.released)
            return accessor.host;
    }
    // Made outside the lock: the constructor calls the module.
    auto host = std::make_shared<CPluginHost>();
    // Checked a second time because Release or Stop may have run while the host was being built;
    // the released flag wins, and the caller then gets an empty pointer.
    std::lock_guard<std::mutex> guard(accessor.lock);
    if (!accessor.host && !accessor.released)
        accessor.host = host;
    return accessor.host;
}

std::shared_ptr<CPluginHost> CPluginHost::Existing()
{
    HostAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    return accessor.host;
}

void CPluginHost::Release()
{
    std::shared_ptr<CPluginHost> last;
    HostAccessor& accessor = Accessor();
    {
        std::lock_guard<std::mutex> guard(accessor.lock);
        accessor.released = true;
        last.swap(accessor.host);
    }
    // Another holder may keep the host alive beyond this call, which delays the destructor, so the
    // thread is told to leave its loop right away.
    if (last && last->runner_)
        last->runner_->released = true;
    // last goes here, unlocked: its destructor stops the thread.
}

bool CPluginHost::Stop(uint32_t waitMs)
{
    std::shared_ptr<CPluginHost> host;
    HostAccessor& accessor = Accessor();
    {
        std::lock_guard<std::mutex> guard(accessor.lock);
        accessor.released = true;
        host.swap(accessor.host);
    }
    return host ? host->StopCommands(waitMs) : true;
}

CPluginHost::CPluginHost()
{
    module_ = CPluginModule::Get();
    if (!module_)
        return;
    overlay_ = std::make_unique<CPluginMapObjects>(module_);
    runner_ = std::make_shared<Runner>();
    runner_->module = module_;
    // Set without the runner's lock, since the command thread does not exist yet.
    if (six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore())
        runner_->routeManager = core->CreateRouteManager();
    std::wstring base;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        base = settings->GetBasePath();
    std::vector<uint8_t> bytes = plat::EncodeUtf16LE(base);
    // The module takes 16-bit units whatever the width of wchar_t, and the extra element is the
    // terminating zero. A path of 3 plain letters gives 6 bytes and 4 units: the loop fills units
    // 0 to 2, low byte first, and unit 3 stays 0. An empty path gives the terminator alone.
    std::vector<uint16_t> units(bytes.size() / 2 + 1, 0);
    for (size_t i = 0; i + 1 < units.size(); ++i)
        units[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    // Must come before the thread starts, as the thread calls the module's command handler at
    // once.
    module_->init(&initWords_[0], units.data(), &initWords_[1]);
    thread_ = std::make_unique<CNavWorkerThread>();
    // The thread function takes only a raw pointer, so the counted pointer travels in a heap
    // holder. A started thread owns and deletes it; when the start fails it is deleted here, and
    // the empty thread_ makes StopCommands skip the join.
    auto* holder = new std::shared_ptr<Runner>(runner_);
    if (!thread_->Start(&RunCommands, holder)) {
        delete holder;
        thread_.reset();
    }
}

CPluginHost::~CPluginHost()
{
    // Handlers may run on other threads and call the module.
    DisconnectAll();
    // The overlay was built on the module, so it goes before StopCommands can unload the module's
    // code.
    overlay_.reset();
    StopCommands(kStopWaitMs);
}

// Runs from Stop and again from the destructor, so exited_ keeps the module's exit to a single
// call.
bool CPluginHost::StopCommands(uint32_t waitMs)
{
    if (!module_)
        return true;
    // Raised before the exit call: the handler that exit wakes must find the flag set, or the loop
    // would carry out its record and enter the module again.
    runner_->released = true;
    if (!exited_) {
        exited_ = true;
        module_->exit();
    }
    bool ended = true;
    if (thread_) {
        ended = thread_->Join(waitMs);
        if (ended)
            thread_.reset();
    }
    if (!ended) {
        // The thread is still inside the module: its code stays loaded.
        module_->Pin();
        return false;
    }
    CPluginModule::Unload();
    return true;
}

void CPluginHost::Connect()
{
    if (!module_)
        return;
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    if (!core)
        return;
    if (std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(true)) {
        // The overlay learns its map control before it is registered for drawing, so a draw call
        // finds it set.
        overlay_->SetMapControl(control);
        ConnectMapDrawingClient(*overlay_, *control);
    }
    if (six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(true))
        ConnectListener(gps->positionListeners, this, &CPluginHost::OnPosition);
    if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(true))
        ConnectListener(routing->guidanceStateChanged, this, &CPluginHost::OnGuidance);
    if (std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality()) {
        ConnectListener(app->SpeakingListeners(), this, &CPluginHost::OnSpeaking);
        ConnectListener(app->VolumeListeners(), this, &CPluginHost::OnVolume);
    }
}

void CPluginHost::Disconnect()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    if (!core)
        return;
    // Without a module there is no overlay. The services below are tested one by one, since any of
    // them may be missing by now.
    if (overlay_) {
        if (std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(false))
            DisconnectMapDrawingClient(*overlay_, *control);
    }
    if (six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(false))
        DisconnectListener(gps->positionListeners, this);
    if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(false))
        DisconnectListener(routing->guidanceStateChanged, this);
    if (std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality()) {
        DisconnectListener(app->SpeakingListeners(), this);
        DisconnectListener(app->VolumeListeners(), this);
    }
}

void CPluginHost::SetLanguage(int32_t id)
{
    if (module_)
        module_->setLanguage(&id);
}

void CPluginHost::NotifyCentreObject(const TargetPtr& object)
{
    if (!module_ || !object)
        return;
    GeoPoint at;
    if (!object->GetPosition(at))
        return;
    uint8_t record[QX_CLICK_RECORD_SIZE];
    EncodeClickRecord(BuildClickText(*object), record);
    const double longitude = at.x;
    const double latitude = at.y;
    const int32_t zero = 0;
    module_->notifyClick(&longitude, &latitude, record, &zero);
}

// The result is the plan of this moment. After a type 6 command the same object belongs to the
// session, and the runner builds on a new one.
std::shared_ptr<IRouteManager> CPluginHost::GetRouteManager()
{
    return runner_ ? runner_->Plan() : nullptr;
}

void CPluginHost::OnPosition(six::IntfPtr<IGPSPosition> position)
{
    if (!module_ || !position)
        return;
    PluginGpsValues values;
    values.fixClass = position->GetFixClass();
    // Map-matched values are preferred, and only they bring a road status. Otherwise the plain GPS
    // values are used, and with neither the record carries the fix class and the defaults.
    if (auto* impl = dynamic_cast<GPSPositionImpl*>(position.Get())) {
        PositionInfo info;
        impl->CopyPositionInfo(info);
        values.speed = info.matchedSpeed;
        values.heading = info.matchedCourse;
        values.status = info.onRoad;
        values.longitude = info.matchedPosition.x;
        values.latitude = info.matchedPosition.y;
    } else if (const GPSInfo* gps = position->GetGPSInfo()) {
        values.speed = gps->speed;
        values.heading = gps->course;
        values.longitude = gps->longitude;
        values.latitude = gps->latitude;
    }
    uint8_t record[QX_GPS_RECORD_SIZE];
    EncodeGpsRecord(values, record);
    module_->setGpsPosition(record);
}

void CPluginHost::OnGuidance(bool running)
{
    if (!module_)
        return;
    uint8_t record[QX_TARGET_RECORD_SIZE];
    if (!running) {
        EncodeNoTarget(record);
        module_->newTarget(record);
        return;
    }
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    // This is the session's plan, which guidance follows, not the private one that plug-in
    // commands are still building.
    std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    TargetPtr next;
    // Nothing is sent without a destination, so the module keeps the target it was last given;
    // only the end of guidance sends the no-target record.
    if (!plan || !plan->GetCurrentDestination(next) || !next)
        return;
    if (EncodeTargetRecord(*next, record))
        module_->newTarget(record);
}

void CPluginHost::OnSpeaking(bool speaking)
{
    if (!module_)
        return;
    if (speaking)
        module_->speakOutStart();
    else
        module_->speakOutStop();
}

void CPluginHost::OnVolume(int32_t volume)
{
    if (module_)
        module_->setVolume(&volume);
}
