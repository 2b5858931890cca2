#include "navmgmt/mapscreen/speed_limit_formatter.h"

#include <string>

#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/poi_info_text.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"

using namespace navmgmt;

namespace {

constexpr int32_t kCountryWithOwnSigns = 49;

// The road's limit as the sign reads it. The session's record is the road under the vehicle
// (RoadAttributes) with the excess state: the limit kind is the link's limit qualifier, the
// alert flag is the excess above the warning threshold; the country comes from the position.
struct RoadLimit {
    int32_t country = 0;
    int32_t limit = -1;
    int32_t kind = 0;
    bool alert = false;
};

int32_t PositionCountry(CNavSessionState& session)
{
    const GpsPositionPtr position = session.GetPosition();
    const GPSRoadInfo* road = position ? position->GetRoadInfo() : nullptr;
    return road ? road->countryNumber : 0;
}

// From the POI's info text, which the warning carries: its element, with the address, is made
// only for a reader that shows it.
int32_t WarnerValue(const std::wstring& infoText, const wchar_t* key, const wchar_t* defaultValue)
{
    const std::wstring text = FindSectionValue(infoText, L"PoiWarner", key, defaultValue, kInfoRecordSeparator, true);
    // The value is map data: a long digit string saturates instead of wrapping.
    return ReadSaturatedDecimal(text);
}

int32_t ConditionalSign(int32_t kind)
{
    switch (kind) {
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 0;
    case 5:
        return 2;
    default:
        return 4;
    }
}

} // namespace

bool CSpeedLimitFormatter::GetData(SpeedLimitData& out)
{
    out = SpeedLimitData();
    const std::shared_ptr<CNavSessionState> session = Session();
    if (!session)
        return true;

    bool camera = false;
    bool place = false;
    int32_t smallest = -1;
    if (const PoiWarningsPtr warnings = session->GetPoiWarnings()) {
        for (const PoiWarningPtr& warning : warnings->warnings) {
            // A traffic message carries no POI text and never sets the sign.
            if (!warning || warning->isTmc)
                continue;
            const std::wstring info = warning->resultItem.InfoText();
            const int32_t type = WarnerValue(info, L"Type", L"0");
            if (type == 1) {
                camera = true;
                const int32_t speed = WarnerValue(info, L"Speed", L"-1");
                if (speed > 0 && (smallest < 0 || speed < smallest))
                    smallest = speed;
            } else if (type == 2) {
                place = true;
            }
        }
    }
    if (camera || place) {
        const int32_t style = PositionCountry(*session) == kCountryWithOwnSigns ? 1 : 0;
        if (camera) {
            out.text = smallest > 0 ? CTextString(std::to_wstring(smallest).c_str()) : CTextString(L"!");
            out.source = 1;
        }
        if (place)
            out.source = 0;
        out.style = style;
        out.alertStyle = style;
        return true;
    }

    const RoadInfo info = session->GetRoadInfo();
    RoadLimit road;
    road.country = PositionCountry(*session);
    road.limit = info.attributes.speedLimit;
    road.kind = info.attributes.limitQualifier;
    road.alert = info.overLimit;
    if (road.limit == -1)
        return true;

    int32_t mode = 1;
    int32_t partLimits = 1;
    if (const six::RefCntPtr<CSettingsManager> store = Settings()) {
        store->GetInt(kSettingsUser, L"/Settings/Display/SpeedLimits", mode);
        store->GetInt(kSettingsUser, L"/Settings/Display/PartSpeedLimits", partLimits);
    }
    const bool screen = JunctionViewScreenSwitch(L"SpeedWarning");
    const bool conditional = road.kind != 0 && partLimits != 0;
    // Conditional limits are shown whatever the junction view's switch says.
    const bool shown =
        (((mode == 1 && road.kind == 0) || (mode == 2 && road.alert)) && screen) || (conditional && mode != 0);
    if (shown) {
        out.text = CTextString(std::to_wstring(road.limit).c_str());
        out.style = road.country == kCountryWithOwnSigns ? 1 : 0;
        out.signKind = conditional ? ConditionalSign(road.kind) : 4;
    } else {
        out.style = 2;
        out.signKind = 4;
    }
    out.alertStyle = out.style != 2 && road.alert ? (road.country == kCountryWithOwnSigns ? 1 : 0) : 2;
    out.source = 2;
    return true;
}
