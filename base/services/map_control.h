#pragma once
// The map control component, as far as the settings ask it.
class IMapControl {
public:
    virtual ~IMapControl() = default;
    virtual bool IsNightDisplay() = 0;
};
