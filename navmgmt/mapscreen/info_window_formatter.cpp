/*
 * Fills the info window from the position's GPS data: two display switches are checked first, then
 * the fix, and last the unit system chooses between km/h with metres and mph with feet. Without a
 * valid fix the window is hidden.
 */
#include "navmgmt/mapscreen/info_window_formatter.h"

#include <string>

#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"

using namespace navmgmt;

namespace {

constexpr double kMilesPerKilometre = 0.6213722222;
constexpr float kFeetPerMetre = 3.2808399f;

} // namespace

namespace navmgmt {

const wchar_t* SpeedUnitText(int32_t unit)
{
    switch (unit) {
    case 0:
        return L"km/h";
    case 1:
    case 2:
        return L"mph";
    default:
        return L"";
    }
}

} // namespace navmgmt

bool CInfoWindowFormatter::GetData(InfoWindowData& out)
{
    // The user settings normally carry the switch; without it the field shows.
    bool heightSpeed = true;
    if (const six::RefCntPtr<CSettingsManager> store = Settings())
        store->GetBool(kSettingsUser, L"/Settings/Display/HeightSpeed", heightSpeed);
    // Either switch being off hides the window. Only hidden is written on this path, so a caller
    // must look at it before the other fields.
    if (!heightSpeed || !JunctionViewScreenSwitch(L"SpeedHeightInfo")) {
        out.hidden = 1;
        return true;
    }
    const std::shared_ptr<CNavSessionState> session = Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    // The GPS data is taken only from a valid fix; a missing session, a missing position or a
    // weaker fix all leave the pointer null.
    const GPSInfo* info = position && position->GetFixClass() == kGpsValidFix ? position->GetGPSInfo() : nullptr;
    out.hidden = info ? 0 : 1;
    out.flag = 0;
    out.flag32 = 0;
    if (!info)
        return true;
    if (!CurrentDistanceUnits().imperial) {
        out.speedValue = CTextString(DistanceValueText(info->speed).c_str());
        out.speedUnit = CTextString(SpeedUnitText(0));
        out.height = CTextString((std::to_wstring(info->altitude) + L"m").c_str());
        return true;
    }
    // The cast cuts the fraction: 130 km/h is 80.78 mph and shows as 80.
    const auto miles = static_cast<int32_t>(info->speed * kMilesPerKilometre);
    out.speedValue = CTextString(DistanceValueText(miles).c_str());
    out.speedUnit = CTextString(SpeedUnitText(1));
    // The altitude is in metres: 412 becomes about 1351.7 feet, and the text is then asked for
    // without decimals.
    const float feet = static_cast<float>(info->altitude) * kFeetPerMetre;
    out.height = CTextString((DistanceValueText(feet, 0) + DistanceUnitText(kUnitFoot)).c_str());
    return true;
}
