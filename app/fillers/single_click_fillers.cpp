#include "app/fillers/single_click_fillers.h"

#include <memory>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/fillers/formatter_source.h"
#include "app/fillers/route_planning_dialog_filler_cmd.h"
#include "app/fillers/trip_info_fillers.h"
#include "app/general_helper.h"
#include "app/mapscreen/map.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// The outer command of a chain over a follow-up that is already registered: when the outer
// one cannot be built the follow-up is removed, else it would stay with the handler for good.
template <class Build> CGUICommand* Over(CGUICommand* followUp, Build build)
{
    try {
        return build(followUp);
    } catch (...) {
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(followUp);
        throw;
    }
}

// The two picture sets of a map toggle by its state: the icon set, then the extended set;
// a state other than 0 or 1 changes nothing.
struct TogglePictures {
    int32_t icon[2];     // normal, pressed; the other three states show the normal one
    int32_t extended[2]; // the same for the extended set
};

void SetToggle(CNavGenericButtonExt& button, int32_t state, const TogglePictures (&byState)[2])
{
    if (state == 0 || state == 1) {
        const TogglePictures& p = byState[state];
        button.CNavGenericButton::SetImages(p.icon[0], p.icon[1], p.icon[0], p.icon[0], p.icon[0]);
        button.SetImages(p.extended[0], p.extended[1], p.extended[0], p.extended[0], p.extended[0]);
    }
    button.InvalidateArea();
}

// The first toggle (3D view), the second (night colours), each by state 0 and 1.
constexpr TogglePictures kFirstToggle[2] = {{{325, 326}, {331, 332}}, {{327, 328}, {329, 330}}};
constexpr TogglePictures kSecondToggle[2] = {{{339, 340}, {333, 334}}, {{337, 338}, {335, 336}}};

// The second text of the address field: an info box's or a button's.
CGUIText* SecondText(CGUIObject* field)
{
    if (CGUIText* text = tripinfo::SecondText(field))
        return text;
    if (auto* button = dynamic_cast<CNavGenericButton*>(field))
        return button->GetSecondLabel();
    return nullptr;
}

} // namespace

// --- the single-click dialog

CSingleClickDlgFillerCmd::CSingleClickDlgFillerCmd(ui::ObjectId targetId,
                                                   std::unique_ptr<IFillerDataSource<MapPopupState>> formatter,
                                                   RoutePlanningMaker routePlanning)
    : CFillerCmdOf<MapPopupState>(targetId, std::move(formatter)), m_routePlanning(std::move(routePlanning))
{
    if (!m_routePlanning) {
        m_routePlanning = [] {
            return std::unique_ptr<RoutePlanningSource>(
                std::make_unique<CWholeRecordSource<CSingleClickDlgFormatter, SingleClickDlgData>>(
                    std::make_unique<CSingleClickDlgFormatter>()));
        };
    }
}

CSingleClickDlgFillerCmd::CSingleClickDlgFillerCmd(ui::ObjectId targetId,
                                                   std::unique_ptr<CMapPopupStateFormatter> formatter)
    : CSingleClickDlgFillerCmd(targetId, WrapFormatter<MapPopupState>(std::move(formatter)))
{}

void CSingleClickDlgFillerCmd::Do()
{
    RunDo("CSingleClickDlgFillerCmd", [&] {
        SingleClickDlgData routePlanning;
        if (std::unique_ptr<RoutePlanningSource> local = m_routePlanning())
            local->GetData(routePlanning);
        MapPopupState state;
        if (!Source()->GetData(state))
            return;
        auto* dialog = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!dialog)
            throw Report("CSingleClickDlgFillerCmd::Do: Single click dialog is not a composite object.\n");
        // A button of another class counts as missing: its pictures and command could not be set.
        auto* firstToggle = dynamic_cast<CNavGenericButtonExt*>(dialog->GetObjectByID(kFirstToggleId));
        auto* secondToggle = dynamic_cast<CNavGenericButtonExt*>(dialog->GetObjectByID(kSecondToggleId));
        CGUIObject* stopover = dialog->GetObjectByID(kStopoverId);
        CGUIObject* next = dialog->GetObjectByID(kNextDestinationId);
        auto* block = dynamic_cast<CNavGenericButton*>(dialog->GetObjectByID(kBlockId));
        CGUIObject* guide = dialog->GetObjectByID(kDestinationGuideId);
        CGUIObject* favourites = dialog->GetObjectByID(kFavouritesId);
        CGUIObject* home = dialog->GetObjectByID(kHomeId);
        if (!firstToggle || !secondToggle || !stopover || !next || !block || !guide || !favourites || !home)
            throw Report("CSingleClickDlgFillerCmd::Do: One of the button pointers in single click dialog is NULL.\n");

        SetToggle(*firstToggle, state.not3D, kFirstToggle);
        SetToggle(*secondToggle, state.nightMode, kSecondToggle);
        stopover->SetGrayedOut(state.noGuidance2 != 0);
        next->SetGrayedOut(state.noFurtherTarget != 0);
        block->SetGrayedOut(state.noGuidance1 != 0);
        // A greyed-out block button keeps the command and label it had.
        if (state.noGuidance1 == 0)
            SetBlockButton(*block, state.notBlocked);
        guide->SetGrayedOut(state.noRouteInfo != 0);
        favourites->SetGrayedOut(routePlanning.favouritesPresent == 0);
        home->SetGrayedOut(routePlanning.homeSet == 0);
    });
}

void CSingleClickDlgFillerCmd::SetBlockButton(CNavGenericButton& button, int32_t blockState)
{
    CAppBuilders& builders = GetAppBuilders();
    if (blockState == 0) {
        // A road block is active: the button closes this popup and lets the map popup's
        // handler lift the block (its button 3).
        CGUICommand* lift = builders.navCloseMapPopupAdditionalCommand(3);
        CGUICommand* close = Over(lift, [&](CGUICommand* followUp) {
            return builders.navCloseAnimatePopupCommand(GetTargetID(), ui::OBJ_FADE_RECTANGLE, ui::ObjectId{},
                                                        followUp);
        });
        button.SetCommand(close);
        button.SetLabel(ui::TXT_LESS);
        button.SetImages(ui::IMG_BLOCK_BUTTON_4, ui::IMG_BLOCK_BUTTON_6, ui::IMG_BLOCK_BUTTON_4, ui::IMG_BLOCK_BUTTON_5,
                         ui::IMG_BLOCK_BUTTON_4);
    } else if (blockState == 1) {
        // No block: the button closes the popup and opens the block dialog's distances.
        CGUICommand* distances = builders.navOpenMapPopupAdditionalCommand(1);
        CGUICommand* open = Over(distances, [&](CGUICommand* followUp) {
            return builders.navOpenAnimatePopupCommand(kBlockDialogId, ui::ObjectId{}, followUp, true);
        });
        CGUICommand* close = Over(open, [&](CGUICommand* followUp) {
            return builders.navCloseAnimatePopupCommand(kDialogId, ui::ObjectId{}, ui::ObjectId{}, followUp);
        });
        button.SetCommand(close);
        // It says what it opens, as the dialog's own label does: "More" (the route list's word
        // for its menu) named neither the block nor the road ahead.
        button.SetLabel(ui::TXT_MAP_POPUP_BLOCK);
        button.SetImages(ui::IMG_BLOCK_BUTTON_1, ui::IMG_BLOCK_BUTTON_3, ui::IMG_BLOCK_BUTTON_1, ui::IMG_BLOCK_BUTTON_2,
                         ui::IMG_BLOCK_BUTTON_1);
    }
    button.InvalidateArea();
}

// --- the send-position popup

CMapSendPositionPopupFillerCmd::CMapSendPositionPopupFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<SendPositionData>> formatter)
    : CFillerCmdOf<SendPositionData>(targetId, std::move(formatter))
{}

CMapSendPositionPopupFillerCmd::CMapSendPositionPopupFillerCmd(ui::ObjectId targetId,
                                                               std::unique_ptr<CSendPositionFormatter> formatter)
    : CMapSendPositionPopupFillerCmd(targetId, WrapFormatter<SendPositionData>(std::move(formatter)))
{}

void CMapSendPositionPopupFillerCmd::Do()
{
    RunDo("CMapSendPositionPopupFillerCmd", [&] {
        CGeneralHelper& helper = GetGeneralHelper();
        auto* map = dynamic_cast<CNavMap*>(
            helper.GetAndCheckObjectByID(CGUI::GetInstance(), CNavMap::kObjectId, CTextString("Map Object")));
        if (!map || map->GetMode() != CNavMap::kNormalMode)
            return;
        SendPositionData data;
        if (!Source()->GetData(data))
            return;
        CGUIObject* popup = GetTarget();
        if (popup->GetID() != kPopupId || !popup->IsComposite())
            throw Report("CMapSendPositionPopupFillerCmd::Do: The given ID is not OBJ_POPUP_SEND_POSITION, or the "
                         "object is not a composite object.\n");
        CGUIObject* field = helper.GetAndCheckObjectByID(popup, kAddressFieldId,
                                                         CTextString("Address Field Object in Send-Position-Popup"));
        if (CGUIText* label = tripinfo::FirstText(field)) {
            label->SetText(data.first);
            field->InvalidateArea();
        }
        if (CGUIText* second = SecondText(field)) {
            second->SetText(data.second);
            field->InvalidateArea();
        }
    });
}
