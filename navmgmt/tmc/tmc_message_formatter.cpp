/*
 * Builds the rows of the TMC list for the group held in the app core's state. GetData picks the
 * group's mask, walks the manager's list once and turns its messages into entries. Title, group
 * text and live flag are written on the way, so an early exit leaves the later ones as the caller
 * had them.
 */
#include "navmgmt/tmc/tmc_message_formatter.h"

#include <memory>

#include "appcore/nav_app_core.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/localised_text.h"
#include "positioning/gps_manager.h"

namespace {

constexpr int32_t kMessagesTextId = ui::TXT_TMC_MESSAGES;

CTextString Text(const std::wstring& text)
{
    return CTextString(text.c_str());
}

using navmgmt::Localised;

// Without a core or a GPS manager this is false, and the list counts as live.
bool IsReplaying()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const six::RefCntPtr<GPSManagerImpl> gps = core ? core->GetGPSManager(true) : six::RefCntPtr<GPSManagerImpl>();
    return gps && gps->IsSimulating();
}

} // namespace

bool CTMCMessageFormatter::GetData(TmcMessageListData& d)
{
    d.live = IsReplaying() ? 0 : 1;
    const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
    const int32_t group = app ? app->GetState() : 0;
    d.messages.clear();
    if (group < 0 || group >= kTmcGroupCount)
        return false;
    d.groupText = Localised(kTmcGroupTexts[group]);

    const std::shared_ptr<ITmcManager> tmc = navmgmt::TmcManager();
    std::unique_ptr<TmcMessageList> list = tmc ? tmc->GetMessageList(kTmcGroupMasks[group]) : nullptr;
    // On this path automaticMode keeps the caller's value, as it does for a list without messages.
    if (!list) {
        d.title = "0 " + Localised(kMessagesTextId);
        return true;
    }
    d.title = CTextString(static_cast<int32_t>(list->Count())) + " " + Localised(kMessagesTextId);

    const bool imperial = CurrentDistanceUnits().imperial;
    // A list can only have come from a TMC manager, so the loop uses tmc without another check.
    for (; list->IsValid(); list->Next()) {
        const TmcMessageInfoPtr message = list->Current();
        if (!message)
            continue;
        TmcMessageListEntry entry;
        entry.messageId = static_cast<uint32_t>(message->messageId);

        // Decision 2 is turned into a negative distance so that it shares the path of an unknown
        // one: the row then shows its list position and no unit.
        const int32_t metres = message->decision == 2 ? -1 : message->GetDistance(true);
        if (metres < 0) {
            entry.distanceValue = Text(DistanceValueText(list->Position()));
        } else {
            const PreciseDistanceValue distance =
                imperial ? ImperialPlainDistance(metres) : MetricPreciseDistance(static_cast<float>(metres));
            entry.distanceValue = Text(DistanceValueText(distance.value, 1));
            entry.distanceUnit = Text(DistanceUnitText(distance.unit));
        }

        if (tmc->GetRecalculationMode() == kTmcManualRecalculation) {
            d.automaticMode = 0;
            entry.decisionState = ManualDecisionState(message->decision, app && app->HasTmcChoice(message->messageId));
        } else {
            d.automaticMode = 1;
            // Outside manual mode the user's exceptions play no part and state 3 does not occur:
            // decision 1 gives 2, other decisions give 1.
            entry.decisionState = message->decision == 1 ? 2 : 1;
        }

        entry.countryCode = Text(message->countryCode);
        entry.roadNumber = Text(message->roadNumber);
        // The entry is new for each row, so locationText stays empty for a free text.
        if (message->textKind == kFreeTextOnly) {
            entry.eventText = Text(message->freeText);
        } else {
            entry.eventText = Text(message->eventText);
            entry.locationText = Text(message->locationText);
        }
        const SignPostColours colours = GetSignPostColours(message->country, message->roadClass);
        entry.background = colours.background;
        entry.foreground = colours.foreground;
        LoadSignPictures(message->signPictures, entry.pictures);
        d.messages.push_back(std::move(entry));
    }
    return true;
}
