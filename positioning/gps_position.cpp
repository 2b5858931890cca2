/*
 * Answers questions about one matched position: its data as a plain record, the road's names and
 * numbers, and a target made from the link. The records and the target are built on demand from
 * the stored position and kept, with lock_ guarding the building. Road data and target both need
 * the link's map object, which GetLinkObject fetches through the retrieval engine and also keeps.
 * The returned record pointers stay valid as long as the object lives.
 */
#include "positioning/gps_position.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/service_slot.h"
#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"
#include "routing/geometry_services.h"

int32_t WholeMetres(float altitude)
{
    // NaN has to be caught first: clamp would let it through, and converting it to an integer is
    // undefined. Other values are limited and then truncated, so 123.9 gives 123 and 1.0e9 gives
    // 1000000.
    if (std::isnan(altitude))
        return -5000;
    return static_cast<int32_t>(std::clamp(altitude, -1.0e6f, 1.0e6f));
}

// onMap_ is declared before position_ and so is initialised first; it must read the parameter, not
// the member.
GPSPositionImpl::GPSPositionImpl(const six::IntfPtr<IComponentContext>& context, int32_t fixClass,
                                 const PositionInfo& position, int32_t gradient)
    : fixClass_(fixClass), onMap_(position.linkNumber != -1 && position.onRoad != 0), gradient_(gradient),
      context_(context), position_(position)
{}

void GPSPositionImpl::CopyPositionInfo(PositionInfo& out)
{
    MutexGuard guard(lock_);
    out = position_;
}

// Yields an empty pointer when the position has no link or the object could not be fetched. A
// failed attempt is not remembered, so the next call tries again.
MapObjectPtr& GPSPositionImpl::GetLinkObject()
{
    if (!linkObject_ && position_.linkObject != -1 && IsNaviLibOpen(context_)) {
        six::IntfPtr<IRetrievalEngine> engine;
        context_->GetRetrievalEngine(engine);
        if (engine)
            engine->GetObject(linkObject_, position_.linkObject);
    }
    return linkObject_;
}

const GPSInfo* GPSPositionImpl::GetGPSInfo()
{
    MutexGuard guard(lock_);
    if (!info_) {
        auto info = std::make_unique<GPSInfo>();
        // Place, speed and course come from the matched position; satellites, time, hdop and
        // altitude come from the receiver.
        info->longitude = position_.matchedPosition.x;
        info->latitude = position_.matchedPosition.y;
        info->satellites = position_.gps.satellites;
        info->fixTime = position_.gps.fixTime;
        info->year = position_.gps.year;
        info->month = position_.gps.month;
        info->day = position_.gps.day;
        info->hour = position_.gps.hour;
        info->minute = position_.gps.minute;
        info->second = position_.gps.second;
        info->hdop = position_.gps.hdop;
        info->altitude = WholeMetres(position_.gps.altitude);
        info->gradient = gradient_;
        info->speed = position_.matchedSpeed;
        info->course = position_.matchedCourse;
        info_ = std::move(info);
    }
    return info_.get();
}

const GPSRoadInfo* GPSPositionImpl::GetRoadInfo()
{
    MutexGuard guard(lock_);
    // Without a link the record keeps its default values, and it is stored in that state too.
    if (!roadInfo_) {
        auto info = std::make_unique<GPSRoadInfo>();
        if (MapObjectPtr& link = GetLinkObject()) {
            // The first part of the name is the road's name, the second its alternative.
            std::vector<std::wstring> parts;
            if (link->GetNameParts(parts)) {
                info->roadName = parts[0];
                if (parts.size() > 1)
                    info->alternativeName = parts[1];
            }
            std::vector<int32_t> areas;
            link->GetAreasOfType(areas, -1);
            six::IntfPtr<IRetrievalEngine> engine;
            // The library check is repeated here because the link may have been fetched by an
            // earlier call, which says nothing about the state now.
            if (!areas.empty() && areas[0] != -1 && IsNaviLibOpen(context_)) {
                context_->GetRetrievalEngine(engine);
                if (engine)
                    engine->GetAreaName(info->areaName, areas[0]);
            }
            info->attributeCode = static_cast<int32_t>(link->GetAttributeWord());
            info->classCode = link->GetTypeCode();
            info->countryNumber = link->GetCountryNumber();
            std::vector<std::wstring> numbers;
            if (link->GetRoadNumbers(numbers) && !numbers.empty())
                info->roadNumber = numbers.front();
        }
        roadInfo_ = std::move(info);
    }
    return roadInfo_.get();
}

// Only a finished attempt is kept. While the link, the maker or the result item is lacking, the
// pointer stays empty and a later call starts again.
six::RefCntPtr<IPositionTarget> GPSPositionImpl::GetTarget()
{
    MutexGuard guard(lock_);
    if (!target_) {
        MapObjectPtr& link = GetLinkObject();
        std::shared_ptr<IGpsTargetMaker> maker = ServiceSlot<IGpsTargetMaker>::Get();
        if (link && maker) {
            six::RefCntPtr<IPositionResultItem> item = maker->CreateCoordinateResultItem();
            if (item) {
                item->Filter(context_);
                item->SetMapObject(link);
                std::wstring name;
                if (GetObjectName(link, name))
                    item->SetName(name);
                target_ = maker->CreateTarget();
                if (target_) {
                    // The item goes in before Finish closes the making of the target.
                    target_->AddResultItem(item);
                    target_->Finish();
                }
            }
        }
    }
    return target_;
}

// Leaves the output untouched when there is no link.
bool GPSPositionImpl::QueryLinkObject(MapObjectPtr& out)
{
    MutexGuard guard(lock_);
    if (MapObjectPtr& link = GetLinkObject()) {
        out = link;
        return true;
    }
    return false;
}
