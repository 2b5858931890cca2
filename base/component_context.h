#pragma once
// The object through which a component reaches the parts of the navigation core.
#include "base/ref_cnt_ptr.h"

class IVoice;
class IOnboardServer;
class INaviLibCoreComponents;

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
};

// Components call this first and return their failure value when it is false.
inline bool IsNaviLibOpen(const six::IntfPtr<IComponentContext>& context) {
    return context && context->IsOpen();
}
