/*
 * Fills the GPS info data from the session's position, and on command makes that position's target
 * the session's target. GetData first resets its outputs, then sets the fix state and returns
 * early when there is no sample or no data, so no text of an earlier call survives. Otherwise it
 * formats the values by the settings and distance units, and adds the address last, for a valid
 * fix only.
 */
#include "navmgmt/info/gps_info_formatter.h"

#include <cstdio>
#include <memory>
#include <string>

#include "appcore/target_formatter.h"
#include "mapdata/map_object.h"
#include "navilib/gps_target_maker.h"
#include "navmgmt/frame/arrival_time.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/mapscreen/info_window_formatter.h"
#include "platform/nav_time.h"

using namespace navmgmt;

namespace {

constexpr double kMilesPerKilometre = 0.6213722222;
constexpr float kFeetPerMetre = 3.2808399f;
// The altitude of a position whose receiver gave none.
constexpr int32_t kNoAltitude = -5000;

// The zone of the matched road's map object; empty without a link or zone data.
std::wstring ZoneAtPosition(IGPSPosition& position)
{
    MapObjectPtr link;
    TimeZoneInfoPtr zone;
    if (!position.QueryLinkObject(link) || !link || !link->GetTimeZone(zone) || !zone)
        return {};
    const std::string& name = zone->GetName();
    return std::wstring(name.begin(), name.end());
}

std::wstring LongTimeFormat()
{
    // Serves as the format when there is no settings object.
    std::wstring format = L"%H:%M:%S";
    if (const six::RefCntPtr<CSettingsManager> settings = Settings()) {
        // The id selects the entry: id 2 reads "/Settings/TimeFormatString@ID='2'/Long".
        const std::wstring key = L"/Settings/TimeFormatString@ID='" + std::to_wstring(GetTimeFormatId()) + L"'/Long";
        settings->GetString(kSettingsApplication, key.c_str(), format);
    }
    return format;
}

// Nothing sets a locale: printf prints the "C" locale's decimal point.
CTextString Printed(const char* format, double value)
{
    // Large enough for any finite float printed with "%f": a sign, 39 digits, the point and six
    // decimals make 47 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return CTextString(buffer);
}

CTextString Wide(const std::wstring& text)
{
    return CTextString(text.c_str());
}

} // namespace

bool CGPSInfoFormatter::GetData(GPSInfoData& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    const GPSInfo* info = position ? position->GetGPSInfo() : nullptr;
    out.address.Clear();
    // Set before the early returns, so each of them leaves an empty address marked as absent.
    out.noAddress = 1;
    for (CTextString* text : {&out.positionTime, &out.localTime, &out.longitude, &out.latitude, &out.altitude,
                              &out.heading, &out.satellites, &out.dilution, &out.speed})
        *text = CTextString();
    if (!info) {
        // A missing position gets the same state as a sample that has data but no valid fix. The
        // result is still true, because the emptied texts are a valid answer.
        out.fixState = 1;
        return true;
    }
    const int32_t fixClass = position->GetFixClass();
    // 0 means no data, 2 a valid fix, and 1 covers every other class.
    out.fixState = fixClass == kGpsNoData ? 0 : fixClass == kGpsValidFix ? 2 : 1;
    // The empty sample of a receiver that sends nothing carries placeholders, no values: none of
    // them is shown ("00:00:00", "4294967295" satellites, "-2.0", "-5000m").
    if (out.fixState == 0)
        return true;

    const plat::CNavTime time(static_cast<int64_t>(info->fixTime));
    plat::CNavTime local = time;
    const std::wstring zone = ZoneAtPosition(*position);
    // Without a zone the local time stays equal to the position time, and both texts show the
    // same.
    if (!zone.empty())
        local += plat::CNavTimeZone(zone);
    const std::wstring format = LongTimeFormat();
    out.positionTime = Wide(time.Format(format));
    out.localTime = Wide(local.Format(format));

    int32_t coordinates = 0;
    if (const six::RefCntPtr<CSettingsManager> settings = Settings())
        settings->GetInt(kSettingsUser, L"/Settings/CoordinatesFormat", coordinates);
    // The format stays 0 without settings, which selects plain decimal degrees.
    if (coordinates != 0) {
        FormatCoordinateText(info->longitude, info->latitude, out.longitude, out.latitude);
    } else {
        out.longitude = Printed("%f", static_cast<double>(info->longitude));
        out.latitude = Printed("%f", static_cast<double>(info->latitude));
    }

    if (!CurrentDistanceUnits().imperial) {
        out.altitude = Wide(std::to_wstring(info->altitude) + L"m");
        // The metre rule of the distances: 0 km/h has the metre unit, which has no speed text.
        const PreciseDistanceValue speed = MetricPreciseDistance(static_cast<float>(info->speed) * 1000.0f);
        // The speed was passed in as metres, 50 km/h as 50000, so the unit picked by the distance
        // rule also selects the speed text.
        out.speed = Wide(DistanceValueText(speed.value, 0) + SpeedUnitText(speed.unit));
    } else {
        // 100 m become about 328 ft.
        const float feet = static_cast<float>(info->altitude) * kFeetPerMetre;
        out.altitude = Wide(DistanceValueText(feet, 0) + L"ft");
        // 100 km/h become about 62.1. The unit is fixed to miles here, so low speeds do not switch
        // to a smaller one.
        const auto miles = static_cast<float>(info->speed * kMilesPerKilometre);
        out.speed = Wide(DistanceValueText(miles, 0) + SpeedUnitText(kUnitMile));
    }
    // The cast cuts off any fraction of the course instead of rounding it.
    out.heading = Wide(std::to_wstring(static_cast<uint32_t>(info->course)) + L"\u00B0");
    // A count or a dilution the receiver did not send stays empty; a fix without position keeps
    // the receiver's dilution below -3.
    if (info->satellites >= 0)
        out.satellites = Wide(std::to_wstring(static_cast<uint32_t>(info->satellites)));
    // Recovers the dilution from its shifted form: -4.5 gives -3.0 + 4.5 = 1.5, and -3.0 gives 0.
    // Values between -3 and 0, such as -2.0, stay negative and are not printed.
    const float hdop = info->hdop <= -3.0f ? -3.0f - info->hdop : info->hdop;
    if (hdop >= 0.0f)
        out.dilution = Printed("%3.1f", static_cast<double>(hdop));
    // Has to come after both unit branches, since they have already printed the marker as a number
    // in metres or feet.
    if (info->altitude == kNoAltitude)
        out.altitude = CTextString();

    const std::shared_ptr<ITarget> target = GetPositionTarget(position.Get());
    // A position without a valid fix may still yield a target, but its address is not shown and
    // noAddress stays 1.
    if (target && out.fixState == 2) {
        out.noAddress = 0;
        CTargetFormatter(target->Clone()).GetEntries(out.address, m_addressLines);
    }
    return true;
}

void CUsePositionAsTargetCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    const std::shared_ptr<ITarget> target = GetPositionTarget(position.Get());
    // The session receives its own clone, not the object the lookup returned. When there is no
    // target, the session keeps the one it has.
    if (target)
        session->SetTarget(target->Clone());
}
