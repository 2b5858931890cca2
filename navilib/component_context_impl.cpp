/*
 * Hands components the core's parts through one atomic pointer, which DetachCore sets to null when
 * the core goes. Most getters just ask the core on each call and answer empty without it. The
 * tuner driver, address reader and address decoder are instead made on first request and kept here
 * under the lock. Positions take a path of their own: the server's list calls RelayPosition, which
 * notifies the context's list.
 */
#include "navilib/component_context_impl.h"

#include "navilib/navilib_core_impl.h"
#include "addresssearch/street_index_engine.h"
#include "tmc/tuner_driver.h"

namespace {

// The onboard server as the speech output sees it.
class ServerSpeechView final : public IOnboardServer {
public:
    ServerSpeechView(six::RefCntPtr<Onboard::IOnboardServer> server, six::RefCntPtr<StreetIndexEngine> index)
        : server_(std::move(server)), index_(std::move(index))
    {}
    int32_t GetDefaultLanguage() override { return server_->GetLanguage(); }
    // The speech output's record is the server's: every field goes on, the beep flag with
    // the rest, as the advisor picks its "_FSE" archive by it.
    void SetGuidanceSettings(const GuidanceSettings& settings) override { server_->SetGuidanceSettings(settings); }
    void SetLanguage(int32_t language) override { server_->SetTmcLanguage(language); }
    // The index is the one the core had when the view was made; it may be empty.
    void GetStreetIndex(six::RefCntPtr<IStreetIndex>& out) override { out = index_; }

private:
    six::RefCntPtr<Onboard::IOnboardServer> server_;
    six::RefCntPtr<StreetIndexEngine> index_;
};

} // namespace

ComponentContextImpl::ComponentContextImpl(NaviLibCoreImpl* core) : core_(core)
{
    ListenerList::Create(serverPositions_);
}

ComponentContextImpl::~ComponentContextImpl()
{
    // Disconnecting comes first, because RelayPosition notifies the list that is deleted next.
    DisconnectAll();
    ListenerList::Delete(serverPositions_);
}

void ComponentContextImpl::AttachServer(ListenerSlot& serverPositions)
{
    ConnectListener(serverPositions, this, &ComponentContextImpl::RelayPosition);
}

void ComponentContextImpl::DetachServer(ListenerSlot& serverPositions)
{
    DisconnectListener(serverPositions, this);
}

void ComponentContextImpl::RelayPosition(const PositionInfo* position)
{
    NotifyListeners(serverPositions_, position);
}

bool ComponentContextImpl::IsOpen() const
{
    // The pointer is loaded once, so the test and the call use the same value even if DetachCore
    // stores null in between. The getters below do the same.
    NaviLibCoreImpl* core = core_.load();
    return core && core->IsOpen();
}

void ComponentContextImpl::DetachCore()
{
    // Null is stored before the lock is taken: a getter that already holds the lock finishes and
    // its reader is dropped below, while a later one finds no core and cannot make a new one.
    core_.store(nullptr);
    MutexGuard guard(lock_);
    tunerDriver_.Reset();
    reader_.Reset();
    decoder_.Reset();
}

void ComponentContextImpl::ReleaseCache()
{
    // The tuner driver stays, as it does not come from the street index. The next request makes a
    // new reader or decoder from the index the core has then.
    MutexGuard guard(lock_);
    reader_.Reset();
    decoder_.Reset();
}

void ComponentContextImpl::GetAddressReader(six::RefCntPtr<AddressDataReader>& out)
{
    MutexGuard guard(lock_);
    // Without an index nothing is kept, so a later call tries again. The lock spans the test and
    // the creation, which keeps two threads from making two readers.
    if (!reader_) {
        six::RefCntPtr<StreetIndexEngine> index;
        GetStreetIndex(index);
        if (index)
            reader_ = index->CreateAddressDataReader();
    }
    out = reader_;
}

void ComponentContextImpl::GetAddressDecoder(six::RefCntPtr<AddressDetailReader>& out)
{
    MutexGuard guard(lock_);
    if (!decoder_) {
        six::RefCntPtr<StreetIndexEngine> index;
        GetStreetIndex(index);
        if (index)
            decoder_ = index->CreateAddressDetailReader();
    }
    out = decoder_;
}

void ComponentContextImpl::GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out)
{
    NaviLibCoreImpl* core = core_.load();
    out = core ? core->GetRetrievalEngine() : six::IntfPtr<IRetrievalEngine>();
}

void ComponentContextImpl::GetStreetIndex(six::RefCntPtr<StreetIndexEngine>& out)
{
    NaviLibCoreImpl* core = core_.load();
    out = core ? core->GetStreetIndex() : six::RefCntPtr<StreetIndexEngine>();
}

void ComponentContextImpl::GetOnboardServer(six::RefCntPtr<IOnboardServer>& out)
{
    out.Reset();
    NaviLibCoreImpl* core = core_.load();
    // Each call makes a new view; the settings live in the server, so views share them. A failed
    // allocation leaves out empty. A server in hand implies a core, so the second use of core
    // needs no test.
    if (six::RefCntPtr<Onboard::IOnboardServer> server =
            core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>())
        out = six::RefCntPtr<IOnboardServer>(new (std::nothrow) ServerSpeechView(server, core->GetStreetIndex()));
}

void ComponentContextImpl::GetSpeechOutput(six::RefCntPtr<IVoice>& out)
{
    out.Reset();
    if (NaviLibCoreImpl* core = core_.load())
        core->GetSpeechOutput(out);
}

INaviLibCoreComponents* ComponentContextImpl::GetCore()
{
    return core_.load();
}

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
    // Does not ask the core. With create false this only reports a driver made earlier.
    if (!tunerDriver_ && create)
        CreateTmcTunerDriver(tunerDriver_);
    out = tunerDriver_;
}

void ComponentContextImpl::GetTunerDataConnection(bool create, six::IntfPtr<IDataConnection>& out)
{
    out.Reset();
    six::IntfPtr<ITunerDriver> driver;
    // GetTunerDriver takes the lock itself; the connection is then fetched through the local
    // reference, outside the lock.
    GetTunerDriver(create, driver);
    if (driver)
        out = driver->GetDataConnection();
}

void ComponentContextImpl::GetPositioningSystem(six::RefCntPtr<PositioningSystem>& out)
{
    out.Reset();
    NaviLibCoreImpl* core = core_.load();
    if (six::RefCntPtr<Onboard::IOnboardServer> server =
            core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>()) {
        PositioningSystemPtr positioning;
        server->GetPositioningSystem(positioning);
        out = positioning;
    }
}

ListenerSlot* ComponentContextImpl::GetServerPositionList()
{
    // A closed core gives null, so callers must test the result before connecting.
    return IsOpen() ? &serverPositions_ : nullptr;
}
