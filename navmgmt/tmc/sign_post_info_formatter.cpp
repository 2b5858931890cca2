/*
 * Collects what the message popup shows about one traffic message. GetData asks the TMC manager
 * for the message anew on each call, then converts its distance, sign and texts for the interface.
 * The avoid or ignore state joins the message's own decision with the exception the user has set
 * in the app core.
 */
#include "navmgmt/tmc/sign_post_info_formatter.h"

#include <memory>

#include "appcore/nav_app_core.h"

namespace {

CTextString Text(const std::wstring& text)
{
    return CTextString(text.c_str());
}

} // namespace

bool CSignPostInfoFormatter::GetData(SignPostInfoData& d)
{
    const std::shared_ptr<ITmcManager> tmc = navmgmt::TmcManager();
    if (!tmc)
        return false;
    const TmcMessageInfoPtr message = tmc->GetMessage(static_cast<int32_t>(m_messageId));
    if (!message)
        return false;
    d.id = m_messageId;

    // Cleared first, or a record used again would keep the distance of an earlier call when none
    // is shown.
    d.distanceValue.Clear();
    d.distanceUnit.Clear();
    if (message->decision != 2) {
        const int32_t metres = message->GetDistance(true);
        // A negative distance counts as unknown and leaves both texts empty; 0 is still shown.
        if (metres >= 0) {
            const PreciseDistanceValue distance = CurrentDistanceUnits().imperial
                                                      ? ImperialPlainDistance(metres)
                                                      : MetricPreciseDistance(static_cast<float>(metres));
            d.distanceValue = Text(DistanceValueText(distance.value, distance.decimals));
            d.distanceUnit = Text(DistanceUnitText(distance.unit));
        }
    }

    d.decisionState = 1;
    // Outside manual mode the state stays 1, even if the user has an exception stored.
    if (tmc->GetRecalculationMode() == kTmcManualRecalculation) {
        const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
        d.decisionState = ManualDecisionState(message->decision, app && app->HasTmcChoice(message->messageId));
    }

    d.countryCode = Text(message->countryCode);
    d.roadNumber = Text(message->roadNumber);
    const SignPostColours colours = GetSignPostColours(message->country, message->roadClass);
    d.background = colours.background;
    d.foreground = colours.foreground;
    LoadSignPictures(message->signPictures, d.pictures);
    d.flag = message->flags;

    if (message->textKind == kFreeTextOnly) {
        d.mainText = Text(message->freeText);
        for (CTextString& text : d.locationTexts)
            text.Clear();
    } else {
        // What happened, then where: the location alone does not tell the message.
        d.mainText = Text(message->eventText.empty() ? message->locationText : message->GetText());
        for (int i = 0; i < 4; ++i)
            d.locationTexts[i] = Text(message->locationTexts[i]);
    }
    const GeoRect& rect = message->rect;
    // A rectangle of four zeros stands for no position; one coordinate other than zero is enough
    // to count as a location.
    d.hasLocation = !(rect.x1 == 0.0f && rect.y1 == 0.0f && rect.x2 == 0.0f && rect.y2 == 0.0f);
    return true;
}
