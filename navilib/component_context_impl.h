#pragma once
// The component context of the core: every component reaches the core's parts through it.
// Components may outlive the core; once the core is gone the getters that reach it answer
// empty and IsOpen is false.
#include <atomic>

#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "addresssearch/address_data_reader.h"
#include "addresssearch/address_detail_reader.h"

class NaviLibCoreImpl;
struct PositionInfo;

class ComponentContextImpl : public IComponentContext, public ListenerTarget {
public:
    explicit ComponentContextImpl(NaviLibCoreImpl* core);
    ~ComponentContextImpl() override;

    bool IsOpen() const override;
    void ReleaseCache() override;
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override;
    void GetStreetIndex(six::RefCntPtr<StreetIndexEngine>& out) override;
    void GetAddressReader(six::RefCntPtr<AddressDataReader>& out) override;
    void GetAddressDecoder(six::RefCntPtr<AddressDetailReader>& out) override;
    void GetOnboardServer(six::RefCntPtr<IOnboardServer>& out) override;
    void GetSpeechOutput(six::RefCntPtr<IVoice>& out) override;
    INaviLibCoreComponents* GetCore() override;
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override;
    std::shared_ptr<IMapFunctionality> GetMapFunctionality() override;
    void GetTunerDriver(bool create, six::IntfPtr<ITunerDriver>& out) override;
    void GetTunerDataConnection(bool create, six::IntfPtr<IDataConnection>& out) override;
    void GetPositioningSystem(six::RefCntPtr<PositioningSystem>& out) override;
    ListenerSlot* GetServerPositionList() override;

    // The core itself, for the parts of the navigation library that know it.
    NaviLibCoreImpl* GetCoreImpl() const { return core_.load(); }
    // Called by the core's destruction: from then on nothing reaches the core.
    void DetachCore();
    // The server's positions go on through the context's own list, which lives as long as the
    // components that hold the context: a component kept past the close disconnects from it
    // safely.
    void AttachServer(ListenerSlot& serverPositions);
    void DetachServer(ListenerSlot& serverPositions);

private:
    void RelayPosition(const PositionInfo* position);

    std::atomic<NaviLibCoreImpl*> core_;
    ListenerSlot serverPositions_; // const PositionInfo*
    CountedMutex lock_;            // the tuner driver, the address reader and decoder
    six::IntfPtr<ITunerDriver> tunerDriver_;
    six::RefCntPtr<AddressDataReader> reader_;
    six::RefCntPtr<AddressDetailReader> decoder_;
};
