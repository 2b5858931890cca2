/*
 * Updates the map dialog's controls in its route and scrolling modes and steps the driver through
 * the undecided traffic message collisions. Each Do runs its work inside RunDo, and those tied to
 * one map mode return before asking their source when the map is in another. They then read a
 * record from the source and set the visibility, greying and texts of their target or of objects
 * looked up by id. Two go further: the route mode filler can press the start button itself, and
 * the collision filler issues commands that open a popup or apply the choices.
 */
#include "app/fillers/map_mode_fillers.h"

#include "app/builders.h"
#include "app/controls/info.h"
#include "app/controls/roll_menu.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// Objects of the map dialog.
enum Object : int32_t {
    // Where an id is looked up matters: 209, 513, 211 and 210 are searched in the route panel, 195
    // in the selected target's field, 217 and 192 from the GUI root.
    kRouteOptionsButton = 209,
    kStartGuidanceButton = 513,
    kCalculateButton = 211,
    kRouteTripBox = 210,
    kRouteOptionsMenu = 217,
    kToolboxRouteButton = 192,
    kCoordinatesField = 195,
};
constexpr ui::ObjectId kMapDialog = ui::OBJ_MAP_ROOT;
// Popups over the map in front of which guidance must not start by itself.
constexpr int32_t kBlockingPopups[] = {365, 319, 436};
// The controls greyed while a calculation runs.
constexpr int32_t kCommonControls[] = {22, 155, 153};
// A dialog id, not an object id: the object to look for on screen comes from this dialog's entry
// in the dialog table.
constexpr ui::DialogId kTmcMessagePopup = ui::DLG_TMC_MESSAGE_POPUP;

// Returns the exception instead of throwing it, so the caller has to write throw.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Gives null without a GUI root, so callers can treat that like an absent object.
CGUIObject* FromRoot(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

void GreyCommonControls(bool greyed)
{
    // The controls lie outside the route panel, so they are looked up from the root on each call.
    for (int32_t id : kCommonControls)
        GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id)->SetGrayedOut(greyed);
}

// No popup in front of the map and the options menu fully rolled in. A dialog without the
// menu counts as not closed: guidance waits rather than start under something unknown.
bool MayStartGuidance()
{
    for (int32_t id : kBlockingPopups)
        if (FromRoot(id))
            return false;
    // A null result or an object of another class fails the cast and gives false.
    auto* menu = dynamic_cast<CNavRollMenu*>(FromRoot(kRouteOptionsMenu));
    return menu && menu->IsClosed();
}

} // namespace

void CCalculateRouteModeFillerCmd::Do()
{
    // The order matters: mode check, object checks, record, automatic start, and only then the
    // panel's ordinary update.
    RunDo("CCalculateRouteModeFillerCmd", [&] {
        CNavMap& map = tripinfo::MapControl("CCalculateRouteModeFillerCmd::Do: The map object pointer is NULL.\n");
        if (map.GetMode() != CNavMap::kCalculateRouteMode)
            return;
        auto* panel = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!GetTarget()->IsComposite() || !panel)
            throw Report(
                "CCalculateRouteModeFillerCmd::Do: m_pGUIObject get from the id must be a composite object.\n");
        CGUIObject* options = panel->GetObjectByID(kRouteOptionsButton);
        CGUIObject* start = panel->GetObjectByID(kStartGuidanceButton);
        CGUIObject* calculate = panel->GetObjectByID(kCalculateButton);
        auto* box = dynamic_cast<CNavInfo*>(panel->GetObjectByID(kRouteTripBox));
        CGUIObject* rows[3] = {};
        // All objects are checked before the first change, so a missing one cannot leave the panel
        // half updated.
        if (!options || !start || !calculate || !box || !tripinfo::GetRows(*box, rows))
            throw Report("CCalculateRouteModeFillerCmd::Do: One of the pointers is NULL.\n");
        RouteModeRecord record;
        if (!Source()->GetData(record))
            return;

        // While the start is due but blocked, each run returns here without touching the panel and
        // the next run tries again. Once the button is pressed, the flag stops both a second press
        // and further panel updates by this filler.
        if (record.ready && map.IsRouteEntry() && !m_autoStartDone) {
            if (MayStartGuidance()) {
                start->DoClick(-1, -1); // as Enter does: the button posts its command
                GreyCommonControls(false);
                m_autoStartDone = true;
            }
            return;
        }
        if (m_autoStartDone)
            return;
        GreyCommonControls(record.calculatingAgain);

        options->SetInvisible(record.button209Hidden);
        if (!options->IsInvisible())
            options->SetGrayedOut(record.button209Hidden);
        // At most one of start and calculate stays visible, and action points to it. For example,
        // noRouteKind 1 with planFlag and calculating set hides start, greys the options button
        // and, unless actionButtonHidden is set, shows calculate greyed. A kind of 0 or 2 takes
        // the other branch, with start as the action.
        CGUIObject* action = start;
        if (record.noRouteKind == 1) {
            start->SetInvisible(true);
            options->SetGrayedOut(record.planFlag);
            action = calculate;
        } else {
            options->SetGrayedOut(false);
            calculate->SetInvisible(true);
        }
        action->SetInvisible(record.actionButtonHidden);
        if (!action->IsInvisible())
            action->SetGrayedOut(record.calculating);

        box->SetInvisible(record.trip.boxHidden);
        if (!box->IsInvisible()) {
            // A true result hides the box again although the record asked for it; otherwise the
            // rows are laid out anew for their new texts.
            if (tripinfo::FillRows(rows, record.trip)) {
                box->SetInvisible(true);
            } else {
                box->RepositionElements();
                // A new text draws itself only where it is invalid: the arrival time changes
                // every minute at the same place.
                box->InvalidateArea();
            }
        }
    });
}

void CCheckCalculationFillerCmd::Do()
{
    RunDo("CCheckCalculationFillerCmd", [&] {
        uint8_t calculating = 0;
        // Without data the target keeps its present greying.
        if (Source()->GetData(calculating))
            GetTarget()->SetGrayedOut(calculating != 0);
    });
}

void CCenterGPSFillerCmd::Do()
{
    RunDo("CCenterGPSFillerCmd", [&] {
        // The mode is tested first, so in other modes the target's greying is left as it is.
        if (tripinfo::MapControl("CCenterGPSFillerCmd::Do: The map object pointer is NULL.\n").GetMode() !=
            CNavMap::kScrollingMode)
            return;
        uint8_t noFix = 1;
        if (Source()->GetData(noFix))
            GetTarget()->SetGrayedOut(noFix != 0);
    });
}

void COnMapSelectedTargetFillerCmd::Do()
{
    RunDo("COnMapSelectedTargetFillerCmd", [&] {
        if (tripinfo::MapControl("COnMapSelectedTargetFillerCmd::Do: The map object pointer is NULL.\n").GetMode() !=
            CNavMap::kScrollingMode)
            return;
        OnMapTargetData record;
        if (!Source()->GetData(record))
            return;
        auto* field = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!GetTarget()->IsComposite() || !field)
            throw Report("COnMapSelectedTargetFillerCmd::Do: Bottom field wrap is not a composite object.\n");
        // A record can arrive and still hold no target: then the field is hidden and its old texts
        // stay. No record at all leaves the field unchanged.
        if (record.valid == 0) {
            field->SetInvisible(true);
            return;
        }
        field->SetInvisible(false);
        const bool greyed = record.hidden != 0;
        // The greying must reach the children too, since the texts sit in an object inside the
        // field.
        field->SetGrayedOutRecursively(greyed, greyed);
        if (CGUIObject* coordinates = field->GetObjectByID(kCoordinatesField)) {
            // The coordinates go into the first text and the name into the second; a text that is
            // absent is skipped.
            if (CGUIText* text = tripinfo::FirstText(coordinates))
                text->SetText(record.coordinates);
            if (CGUIText* text = tripinfo::SecondText(coordinates))
                text->SetText(record.name);
        }
        field->InvalidateArea();
    });
}

void CScrollingModeFillerCmd::Do()
{
    // RunDo is told to require nothing, so the lambda checks the map, the button and the source
    // itself before using them.
    RunDo("CScrollingModeFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        CGUIObject* routeButton = FromRoot(kToolboxRouteButton);
        auto* map = dynamic_cast<CNavMap*>(GetTarget());
        if (!map || !routeButton || !Source())
            throw Report("CScrollingModeFillerCmd::Do: Map point is NULL or Route button point in Toolbox is NULL or "
                         "formatter is NULL.\n");
        ScrollingModeData record;
        // The record's point is in pixels, while the map takes fixed-point values. Without a point
        // the reference is set to 0, 0, so that one from an earlier entry does not linger.
        if (Source()->GetData(record))
            map->SetTapReferencePoint(tripinfo::PixelToFixed(record.x), tripinfo::PixelToFixed(record.y));
        else
            map->SetTapReferencePoint(0, 0);
        // The formatter writes the plan flag whether or not it has a point.
        routeButton->SetGrayedOut(record.noRoute != 0);
    });
    // Once per entry into the scrolling mode, whatever happened above.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(this);
}

void CTMCNextManualCollisionFillerCmd::Do()
{
    RunDo("CTMCNextManualCollisionFillerCmd", [&] {
        uint32_t messageId = 0;
        // No further message id means the round is over; otherwise one run handles one collision.
        if (!Source()->GetData(messageId)) {
            // Every collision has been decided: the choices take effect.
            CGUICommandHandler::GetInstance()->AddCommand(new CApplyTMCSelectionCmd());
            return;
        }
        GetNavLibMapInterface().PrepareMapInteraction();
        CAppBuilders& builders = GetAppBuilders();
        // Made before the load command, which takes it as an argument. Until that command exists,
        // a throw from the table lookup or the builder would strand it, so the catch block hands
        // it to RemoveCommand and rethrows.
        CGUICommand* action = builders.navTmcPopupActionCmd(1, messageId);
        CGUICommand* load = nullptr;
        try {
            // A popup that already shows is worked on instead of loaded again; the first
            // collision finds none, and the question must still reach the driver.
            const DialogInfo* popup = GetDialogTable().Find(kTmcMessagePopup);
            // True needs both an entry in the dialog table and its object under the GUI root; a
            // popup missing from either counts as not shown.
            const bool shown = popup && FromRoot(popup->objectId);
            load = builders.navLoadShownPopupCmd(kTmcMessagePopup, kMapDialog, ui::ObjectId{}, action, {}, shown);
        } catch (...) {
            CGUICommandHandler::GetInstance()->RemoveCommand(action);
            throw;
        }
        GetGeneralHelper().ExecuteCommand(load);
    });
}
