#pragma once
// One immutable snapshot of a matched position with its fix class and the road gradient, as
// the GPS manager hands it to its listeners. The road names and the position as a target are
// worked out on first request and kept.
#include <cstdint>
#include <memory>
#include <string>

#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/speech_services.h"
#include "mapdata/object_retrieval.h"
#include "positioning/gps_target.h"
#include "routing/position_info.h"

// An altitude truncated toward zero; a damaged value (not a number, far out of range) never
// overflows: NaN counts as no altitude (-5000).
int32_t WholeMetres(float altitude);

// 0 no receiver data, 1 receiver data without a valid fix, 2 a valid fix.
enum GpsFixClass : int32_t {
    kGpsNoData = 0,
    kGpsNoFix = 1,
    kGpsValidFix = 2,
};

struct GPSInfo {
    float longitude = 0.0f;
    float latitude = 0.0f;
    int32_t satellites = 0;
    uint32_t fixTime = 0;
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    float hdop = -1.0f;
    int32_t altitude = 0;
    int32_t gradient = 0;
    int32_t speed = 0;
    int32_t course = 0;
};

struct GPSRoadInfo {
    std::wstring roadName;
    std::wstring alternativeName;
    std::wstring areaName;
    int32_t attributeCode = 0;
    int32_t classCode = -1;
    int32_t countryNumber = 0; // of the link's map object; 0 without a link
    std::wstring roadNumber;   // the first of the link's road numbers, empty when none
};

// Also the GPS state the speech output reads (fix class and speed).
class IGPSPosition : public IGpsState {
public:
    ~IGPSPosition() override = default;
    int32_t GetFixClass() override = 0;
    // Owned by the object; built on the first call.
    virtual const GPSInfo* GetGPSInfo() = 0;
    virtual const GPSRoadInfo* GetRoadInfo() = 0;
    // Empty while no target can be made.
    virtual six::RefCntPtr<IPositionTarget> GetTarget() = 0;
    // The map object of the matched link; false when there is none.
    virtual bool QueryLinkObject(MapObjectPtr& out) = 0;
    virtual int16_t IsDeadReckoned() = 0;
    virtual bool IsOnMap() = 0;
};

class GPSPositionImpl : public IGPSPosition {
public:
    GPSPositionImpl(const six::IntfPtr<IComponentContext>& context, int32_t fixClass, const PositionInfo& position,
                    int32_t gradient);
    GPSPositionImpl(const GPSPositionImpl&) = delete;
    GPSPositionImpl& operator=(const GPSPositionImpl&) = delete;

    int32_t GetFixClass() override { return fixClass_; }
    int16_t GetSpeed() override { return position_.matchedSpeed; }
    const GPSInfo* GetGPSInfo() override;
    const GPSRoadInfo* GetRoadInfo() override;
    six::RefCntPtr<IPositionTarget> GetTarget() override;
    bool QueryLinkObject(MapObjectPtr& out) override;
    int16_t IsDeadReckoned() override { return position_.deadReckoned; }
    bool IsOnMap() override { return onMap_; }

    void CopyPositionInfo(PositionInfo& out);
    int32_t GetGradient() const { return gradient_; }

private:
    // Under lock_.
    MapObjectPtr& GetLinkObject();

    const int32_t fixClass_;
    std::unique_ptr<GPSInfo> info_;
    std::unique_ptr<GPSRoadInfo> roadInfo_;
    six::RefCntPtr<IPositionTarget> target_;
    const bool onMap_;
    const int32_t gradient_;
    six::IntfPtr<IComponentContext> context_;
    const PositionInfo position_;
    MapObjectPtr linkObject_;
    CountedMutex lock_;
};

using GPSPositionPtr = six::RefCntPtr<GPSPositionImpl>;
