#pragma once
// A GPS record of a fix class at a point, for tests that hand the session or its handlers a
// position without a receiver.
#include <cstdint>

#include "positioning/gps_position.h"

class FixedGpsPosition : public IGPSPosition {
public:
    explicit FixedGpsPosition(int32_t fixClass, float lon = 0.0f, float lat = 0.0f) : fixClass_(fixClass)
    {
        info_.longitude = lon;
        info_.latitude = lat;
    }
    int32_t GetFixClass() override { return fixClass_; }
    int16_t GetSpeed() override { return 0; }
    const GPSInfo* GetGPSInfo() override { return &info_; }
    const GPSRoadInfo* GetRoadInfo() override { return &road_; }
    six::RefCntPtr<IPositionTarget> GetTarget() override { return {}; }
    bool QueryLinkObject(MapObjectPtr&) override { return false; }
    int16_t IsDeadReckoned() override { return 0; }
    bool IsOnMap() override { return true; }

private:
    int32_t fixClass_;
    GPSInfo info_;
    GPSRoadInfo road_;
};
