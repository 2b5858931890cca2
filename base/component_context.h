#pragma once
// The object through which a component reaches the parts of the navigation core.
#include <memory>

#include "base/ref_cnt_ptr.h"

class IVoice;
class IOnboardServer;
class INaviLibCoreComponents;
class IRetrievalEngine;
class StreetIndexEngine;
class IRoutePlanner;
class IMapDrawer;
class AddressDataReader;
class AddressDetailReader;
class IAppFunctionality;
class IMapFunctionality;
class ITunerDriver;
class IDataConnection;
class PositioningSystem;
struct ListenerSlot;

class IComponentContext {
public:
    virtual ~IComponentContext() = default;
    // The core exists and holds an onboard server.
    virtual bool IsOpen() const = 0;
    // The core's current voice; empty when there is none or the core is gone.
    virtual void GetSpeechOutput(six::RefCntPtr<IVoice>& out) = 0;
    // The core's onboard server; empty when there is none.
    virtual void GetOnboardServer(six::RefCntPtr<IOnboardServer>& out) = 0;
    // The core; null when it is gone.
    virtual INaviLibCoreComponents* GetCore() = 0;
    // Drops the interfaces the context caches.
    virtual void ReleaseCache() = 0;

    // The parts below answer empty when the core or the part is missing; a context that
    // reaches none of them need not override them.
    virtual void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) { out.Reset(); }
    virtual void GetStreetIndex(six::RefCntPtr<StreetIndexEngine>& out) { out.Reset(); }
    virtual void GetRoutePlanner(six::RefCntPtr<IRoutePlanner>& out) { out.Reset(); }
    virtual void GetMapDrawer(six::IntfPtr<IMapDrawer>& out) { out.Reset(); }
    // The street index's address reader and decoder, cached after the first successful
    // request until ReleaseCache.
    virtual void GetAddressReader(six::RefCntPtr<AddressDataReader>& out) { out.Reset(); }
    virtual void GetAddressDecoder(six::RefCntPtr<AddressDetailReader>& out) { out.Reset(); }
    virtual std::shared_ptr<IAppFunctionality> GetAppFunctionality() { return nullptr; }
    virtual std::shared_ptr<IMapFunctionality> GetMapFunctionality() { return nullptr; }
    // create: make the tuner driver when there is none yet.
    virtual void GetTunerDriver(bool /*create*/, six::IntfPtr<ITunerDriver>& out) { out.Reset(); }
    // The tuner driver's data connection (GPS sentences of a combined GPS and TMC receiver);
    // create: make the driver when there is none yet.
    virtual void GetTunerDataConnection(bool /*create*/, six::IntfPtr<IDataConnection>& out) { out.Reset(); }
    // The onboard server's positioning system, asked at each use; empty when there is none.
    virtual void GetPositioningSystem(six::RefCntPtr<PositioningSystem>& out) { out.Reset(); }
    // The onboard server's position list (events: const PositionInfo*); null without a server.
    virtual ListenerSlot* GetServerPositionList() { return nullptr; }
};

// Components call this first and return their failure value when it is false.
inline bool IsNaviLibOpen(const six::IntfPtr<IComponentContext>& context)
{
    return context && context->IsOpen();
}
