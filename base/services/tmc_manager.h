#pragma once
// The TMC manager's tuner control, as the settings use it.
#include <cstdint>

class ITmcManager {
public:
    virtual ~ITmcManager() = default;
    // Command and its two arguments for the tuner driver; the driver's result, or 0 while
    // the tuner is not running (the command is then kept pending).
    virtual int32_t ControlTuner(int32_t command, int32_t a, int32_t b) = 0;
    // Re-initialises the tuner when the TMC engine is there and restarts the pending work;
    // the GPS manager calls it whenever it stops positioning.
    virtual void ReinitTuner() {}
    // Re-initialises the tuner and opens the TMC receiver on the port (0: replay of the
    // recorded RDS file); log: the GPS settings' log flag; prefix: the port's name prefix.
    virtual bool OpenTuner(uint16_t /*port*/, bool /*log*/, const wchar_t* /*prefix*/) { return false; }
};
