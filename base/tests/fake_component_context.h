#pragma once
// A component context whose core is open or closed and holds nothing else; tests derive from
// it to hand out their own voice, server or core.
#include "base/component_context.h"

class FakeComponentContext : public IComponentContext {
public:
    explicit FakeComponentContext(bool open) : open(open) {}
    bool IsOpen() const override { return open; }
    void GetSpeechOutput(six::RefCntPtr<IVoice>& out) override { out.Reset(); }
    void GetOnboardServer(six::RefCntPtr<IOnboardServer>& out) override { out.Reset(); }
    INaviLibCoreComponents* GetCore() override { return nullptr; }
    void ReleaseCache() override {}

    bool open;
};
