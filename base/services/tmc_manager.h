#pragma once
// The TMC manager's tuner control, as the settings use it.
#include <cstdint>

class ITmcManager {
public:
    virtual ~ITmcManager() = default;
    // Command and its two arguments for the tuner driver; the driver's result, or 0 while
    // the tuner is not running (the command is then kept pending).
    virtual int32_t ControlTuner(int32_t command, int32_t a, int32_t b) = 0;
};
