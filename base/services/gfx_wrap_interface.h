#pragma once
// The current graphics wrapper's screen size in pixels.
#include <cstdint>

class IGfxWrap {
public:
    virtual ~IGfxWrap() = default;
    virtual int32_t GetScreenWidth() = 0;
    virtual int32_t GetScreenHeight() = 0;
};
