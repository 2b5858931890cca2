#pragma once
// The device variant of the library instance, the one the system creates.
#include "extcomp/ergl/comps/ergl/code/ergl.h"

namespace plat {
class Window;
}

class eRGL_PocketInstance : public eRGL_Instance {
public:
    eRGL_PocketInstance() = default;
    ~eRGL_PocketInstance() override = default;

    // The device screen (eRGL_DibScreen), so that format 6 can be made.
    eRGL_Screen* CreateScreen(eRGL_PixelFormat format, uint32_t width, uint32_t height, uint32_t bufferCount,
                              void* const* memory, bool external) override;
    bool QueryFlag() override;
    uint32_t QueryValue1() override;
    uint32_t QueryValue2() override;
    uint32_t QueryPair(uint32_t* first, uint32_t* second) override;
    void Init() override;
    void Exit() override;
    virtual uint32_t IsDevice();
    // A screen of kind 0, format 6 and one buffer over the window's surface whose flips present
    // it to the window; none, reported, when the screen cannot be made. The window must
    // outlive the screen.
    virtual eRGL_Screen* CreateWindowScreen(plat::Window& window);
};
