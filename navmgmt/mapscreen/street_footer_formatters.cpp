/*
 * Builds the texts of the two street footers, one from the route's next street and one from the
 * road record of the current position. Each GetData first settles the cases without a street, then
 * passes its raw text to FinishText, which shortens the motorway words, localises the exit word
 * and shows the footer. The text helpers edit the string in place, so they work on a local copy.
 */
#include "navmgmt/mapscreen/street_footer_formatters.h"

#include <memory>

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/route_information.h"

using namespace navmgmt;

namespace {

constexpr int32_t kTextExit = ui::TXT_EXIT;
constexpr int32_t kTextRoutePending = ui::TXT_CALCULATING;
// Motorway number classes: their number leads the footer.
constexpr int32_t kFirstNumberedClass = 1010;
constexpr int32_t kLastNumberedClass = 1030;
constexpr int32_t kNotOnRoad = -1;

// Gives an empty string when there is no localisation handler or no wide text. The array from
// ToWide belongs to the caller here, and the unique_ptr frees it with delete[].
std::wstring Localised(int32_t id)
{
    const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    if (!texts)
        return {};
    const std::unique_ptr<wchar_t[]> wide(texts->GetText(id).ToWide());
    return wide ? std::wstring(wide.get()) : std::wstring();
}

void ReplaceFirst(std::wstring& text, const std::wstring& word, const std::wstring& by)
{
    const size_t at = text.find(word);
    if (at != std::wstring::npos)
        text.replace(at, word.size(), by);
}

// Shows the footer even when the finished text is empty; callers must settle the hidden cases
// before they come here.
void FinishText(std::wstring& text, StreetFooterData& out)
{
    CStreetFooterFormatter::AbbreviateRoadWords(text);
    CStreetFooterFormatter::LocaliseExitWord(text);
    out.text = CTextString(text.c_str());
    out.hidden = 0;
}

} // namespace

void CStreetFooterFormatter::AbbreviateRoadWords(std::wstring& text)
{
    ReplaceFirst(text, L"ANSCHLUSSSTELLE", L"AS");
    ReplaceFirst(text, L"AUTOBAHNDREIECK", L"AD");
    ReplaceFirst(text, L"AUTOBAHNKREUZ", L"AK");
}

void CStreetFooterFormatter::LocaliseExitWord(std::wstring& text)
{
    const size_t exit = text.find(L"Exit");
    if (exit != std::wstring::npos) {
        // The 4 is the length of "Exit" and must change with the word searched for. Returning here
        // leaves brackets elsewhere in the text untouched.
        text.replace(exit, 4, Localised(kTextExit));
        return;
    }
    const size_t open = text.find(L'[');
    const size_t close = text.find(L']');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open)
        return;
    // In "Nord [12]" open is 5 and close is 8, so two characters from position 6 give "12". The
    // replacement then covers all four characters, brackets included.
    const std::wstring inside = text.substr(open + 1, close - open - 1);
    text.replace(open, close - open + 1, Localised(kTextExit) + L" " + inside);
}

bool CToStreetFooterFormatter::GetData(StreetFooterData& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    // Pending: the hub dropped the route on Routing's recalculation and none came since.
    if (session && session->IsRecalculating()) {
        out.text = CTextString(Localised(kTextRoutePending).c_str());
        out.hidden = 0;
        return true;
    }
    const std::shared_ptr<IRouteInformation> route = session ? GetCurrentRoute(*session) : nullptr;
    // Reached only when no recalculation is running, so a missing route hides the footer rather
    // than announcing a calculation.
    if (!route) {
        out.hidden = 1;
        return true;
    }
    std::wstring text = route->GetNextStreetName();
    FinishText(text, out);
    return true;
}

bool CFromStreetFooterFormatter::GetData(StreetFooterData& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    const GPSRoadInfo* road = position ? position->GetRoadInfo() : nullptr;
    if (!road) {
        out.hidden = 1;
        return true;
    }
    const GPSRoadInfo street = *road;
    // The footer is shown but its text is not written, so the record keeps whatever text the
    // caller passed in.
    if (street.classCode == kNotOnRoad) {
        out.hidden = 0;
        return true;
    }
    std::wstring text;
    // The number is taken for classes 1010 to 1030 and for a road without a name. In the other
    // cases text stays empty, which makes the next test choose the name alone.
    if ((street.classCode >= kFirstNumberedClass && street.classCode <= kLastNumberedClass) || street.roadName.empty())
        text = street.roadNumber;
    if (text.empty())
        text = street.roadName;
    else
        text += L" " + (street.roadName.empty() ? street.alternativeName : street.roadName);
    FinishText(text, out);
    return true;
}
