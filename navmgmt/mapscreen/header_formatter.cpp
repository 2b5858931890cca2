#include "navmgmt/mapscreen/header_formatter.h"

#include "navmgmt/frame/nav_access.h"
#include "navmgmt/mapscreen/street_footer_formatters.h"
#include "navmgmt/tmc/sign_post.h"

using namespace navmgmt;

bool CHeaderFormatter::GetData(HeaderSignData& out)
{
    out.hidden = 1;
    const std::shared_ptr<CNavSessionState> session = Session();
    if (!session)
        return true;
    // The selected road is the street of the current advice. Its description gives the sign:
    // the name is the road number (first short text), the text the second short text, the
    // extra names the long names; its kind (0 major, 1 minor, 2 not evaluated) is the sign's
    // road kind (0 motorway, 1 main road, 2 other). It carries no country: the position's
    // link gives it.
    const MapObjectDescription road = session->GetCurrentRoad();
    if (road.objectId == -1)
        return true;
    if (session->IsJunctionViewShown() && !session->IsJunctionViewDismissed() && session->IsJunctionPictureAvailable())
        return true;
    bool signs = true;
    if (const six::RefCntPtr<CSettingsManager> store = Settings())
        store->GetBool(kSettingsUser, L"/Settings/Display/TrafficSigns", signs);
    if (!signs)
        return true;

    const GpsPositionPtr position = session->GetPosition();
    const GPSRoadInfo* info = position ? position->GetRoadInfo() : nullptr;
    const SignPostColours colours = GetSignPostColours(info ? info->countryNumber : 0, road.kind);
    out.background = colours.background;
    out.foreground = colours.foreground;
    out.hidden = 0;
    out.objectText = CTextString(road.secondaryText.c_str());
    std::wstring name = road.primaryText;
    if (!road.names.empty())
        name += (name.empty() ? L"" : L" ") + road.names.front();
    // An exit's number in brackets is shown with the exit word, as on the street line.
    CStreetFooterFormatter::LocaliseExitWord(name);
    // A road without a name, number or place (an unsigned ramp) shows no blank sign.
    const auto blank = [](const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; };
    if (blank(name) && blank(road.secondaryText)) {
        out.hidden = 1;
        return true;
    }
    out.nameLine = CTextString(name.c_str());
    return true;
}
