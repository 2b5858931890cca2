#include "navmgmt/frame/arrival_time.h"

#include "mapdata/map_object.h"
#include "navmgmt/frame/nav_access.h"
#include "platform/nav_time.h"
#include "poi/result_item.h"

namespace {

// The zone of the first element of the destination's chain that has a map object; none (a
// position target, an element without a map object, an object outside every zone): empty.
std::wstring DestinationZoneName(const TargetPtr& destination)
{
    if (!destination)
        return {};
    for (ResultItemPtr element = destination->GetResultChain(false); element; element = element->GetNext()) {
        ResultItemImpl* impl = AsResultItemImpl(element);
        const six::RefCntPtr<MapObject> object = impl ? impl->GetMapObject() : six::RefCntPtr<MapObject>();
        if (!object)
            continue;
        TimeZoneInfoPtr zone;
        if (!object->GetTimeZone(zone) || !zone)
            return {};
        const std::string& name = zone->GetName();
        return std::wstring(name.begin(), name.end());
    }
    return {};
}

} // namespace

int32_t GetTimeFormatId()
{
    int32_t id = 0;
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->GetInt(kSettingsUser, L"/Settings/TimeFormat", id);
    return id;
}

std::wstring GetShortTimeFormat(int32_t formatId)
{
    std::wstring format = L"%h:%M";
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings()) {
        const std::wstring key = L"/Settings/TimeFormatString@ID='" + std::to_wstring(formatId) + L"'/Short";
        settings->GetString(kSettingsApplication, key.c_str(), format);
    }
    return format;
}

std::wstring FormatArrivalTime(int32_t travelSeconds, const TargetPtr& destination)
{
    const std::wstring format = GetShortTimeFormat(GetTimeFormatId());
    plat::CNavTime arrival = plat::GetGMTNavTime() + plat::CNavTimeSpan(travelSeconds);
    const std::wstring zone = DestinationZoneName(destination);
    if (!zone.empty())
        arrival += plat::CNavTimeZone(zone);
    return arrival.Format(format);
}
