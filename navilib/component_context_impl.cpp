#include "navilib/component_context_impl.h"

#include "navilib/navilib_core_impl.h"
#include "tmc/tuner_driver.h"

namespace {

// The onboard server as the speech output sees it.
class ServerSpeechView final : public IOnboardServer {
public:
    explicit ServerSpeechView(six::RefCntPtr<Onboard::IOnboardServer> server) : server_(std::move(server)) {}
    int32_t GetDefaultLanguage() override { return server_->GetLanguage(); }
    // The speech output's record is the server's: every field goes on, the beep flag with
    // the rest, as the advisor picks its "_FSE" archive by it.
    void SetGuidanceSettings(const GuidanceSettings& settings) override { server_->SetGuidanceSettings(settings); }
    void SetLanguage(int32_t language) override { server_->SetTmcLanguage(language); }
    // The server's street index keeps no cache of its own to drop.
    void GetStreetIndex(six::RefCntPtr<IStreetIndex>& out) override { out.Reset(); }

private:
    six::RefCntPtr<Onboard::IOnboardServer> server_;
};

} // namespace

ComponentContextImpl::ComponentContextImpl(NaviLibCoreImpl* core) : core_(core)
{
    ListenerList::Create(serverPositions_);
}

ComponentContextImpl::~ComponentContextImpl()
{
    DisconnectAll();
    ListenerList::Delete(serverPositions_);
}

void ComponentContextImpl::AttachServer(ListenerSlot& serverPositions)
{
    ConnectListener(serverPositions, this, &ComponentContextImpl::RelayPosition);
}

void ComponentContextImpl::DetachServer(ListenerSlot& serverPositions) { DisconnectListener(serverPositions, this); }

void ComponentContextImpl::RelayPosition(const PositionInfo* position) { NotifyListeners(serverPositions_, position); }

bool ComponentContextImpl::IsOpen() const
{
    NaviLibCoreImpl* core = core_.load();
    return core && core->IsOpen();
}

void ComponentContextImpl::DetachCore()
{
    core_.store(nullptr);
    MutexGuard guard(lock_);
    tunerDriver_.Reset();
}

// No address reader or decoder is cached: the street index makes none here.
void ComponentContextImpl::ReleaseCache() {}

void ComponentContextImpl::GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out)
{
    NaviLibCoreImpl* core = core_.load();
    out = core ? core->GetRetrievalEngine() : six::IntfPtr<IRetrievalEngine>();
}

// The server's street index is not the address search's engine; none is handed out.
void ComponentContextImpl::GetStreetIndex(six::RefCntPtr<StreetIndexEngine>& out) { out.Reset(); }

void ComponentContextImpl::GetOnboardServer(six::RefCntPtr<IOnboardServer>& out)
{
    out.Reset();
    NaviLibCoreImpl* core = core_.load();
    if (six::RefCntPtr<Onboard::IOnboardServer> server = core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>())
        out = six::RefCntPtr<IOnboardServer>(new (std::nothrow) ServerSpeechView(server));
}

void ComponentContextImpl::GetSpeechOutput(six::RefCntPtr<IVoice>& out)
{
    out.Reset();
    if (NaviLibCoreImpl* core = core_.load())
        core->GetSpeechOutput(out);
}

INaviLibCoreComponents* ComponentContextImpl::GetCore() { return core_.load(); }

std::shared_ptr<IAppFunctionality> ComponentContextImpl::GetAppFunctionality()
{
    NaviLibCoreImpl* core = core_.load();
    return core ? core->GetAppFunctionality() : nullptr;
}

std::shared_ptr<IMapFunctionality> ComponentContextImpl::GetMapFunctionality()
{
    NaviLibCoreImpl* core = core_.load();
    return core ? core->GetMapFunctionality() : nullptr;
}

void ComponentContextImpl::GetTunerDriver(bool create, six::IntfPtr<ITunerDriver>& out)
{
    MutexGuard guard(lock_);
    if (!tunerDriver_ && create)
        CreateTmcTunerDriver(tunerDriver_);
    out = tunerDriver_;
}

void ComponentContextImpl::GetTunerDataConnection(bool create, six::IntfPtr<IDataConnection>& out)
{
    out.Reset();
    six::IntfPtr<ITunerDriver> driver;
    GetTunerDriver(create, driver);
    if (driver)
        out = driver->GetDataConnection();
}

void ComponentContextImpl::GetPositioningSystem(six::RefCntPtr<PositioningSystem>& out)
{
    out.Reset();
    NaviLibCoreImpl* core = core_.load();
    if (six::RefCntPtr<Onboard::IOnboardServer> server = core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>()) {
        PositioningSystemPtr positioning;
        server->GetPositioningSystem(positioning);
        out = positioning;
    }
}

ListenerSlot* ComponentContextImpl::GetServerPositionList()
{
    return IsOpen() ? &serverPositions_ : nullptr;
}
