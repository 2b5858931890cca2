/*
 * Finishes the map dialog after it has been loaded and undoes the switch when that fails. The
 * set-up adds the status bar from its own dialog file, sends the view sizes to navigation
 * management, tells the map which button started the switch and, for some triggers, turns button
 * 219 into the save entry. Its steps build on each other, since later ones look up objects in the
 * tree that the earlier ones completed. A required object that is missing throws, and the failure
 * step then deletes the dialog and switches back to the source.
 */
#include "app/commands/switch_to_map_dialog_command.h"

#include "app/commands/kept_object.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/config_reader.h"
#include "app/controls/roll_menu.h"
#include "app/dialog_table.h"
#include "app/fillers/map_field_fillers.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "appcore/post_command.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/view_size_cmds.h"

namespace {

constexpr ui::ObjectId kMapDialogRoot = ui::OBJ_MAP_ROOT;
constexpr ui::DialogId kStatusBarDialog = ui::DLG_STATUS_BAR;
constexpr int32_t kMainSchematic = 175;
constexpr int32_t kSecondarySchematic = 178;
constexpr int32_t kOptionsButton = 219;

// Navigation management's commands remove themselves after their Do.
using appcore::Post;

CGUIObject* Checked(int32_t id)
{
    return GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id);
}

bool SetsRouteEntry(int32_t trigger)
{
    // 513 is left out on purpose of the ranges: 512 and 514 give true, 513 gives false.
    return trigger == 20 || trigger == 511 || trigger == 512 || (trigger >= 514 && trigger <= 519);
}

bool PreparesOptionsButton(int32_t trigger)
{
    // Includes all the route entry triggers, so none of those sets the route entry without
    // changing the button. The reverse does not hold: 395 changes the button only, and 520 does
    // neither.
    return SetsRouteEntry(trigger) || trigger == 395 || (trigger >= 521 && trigger <= 526) || trigger == 535;
}

// Button 219, the route list entry, becomes "Save as favourite" for the destination just
// chosen: it closes the route mode's menu and opens the save-target popup (map option 5).
void PrepareOptionsButton()
{
    // The cast gives null for a missing object as well as for one of another class, so the test
    // below covers both.
    auto* button = dynamic_cast<CGUIButton*>(Checked(kOptionsButton));
    if (!button)
        throw CGUITrace::ReportError("ERROR: ", "Object 219 is not a button.\n");
    // A button may come without a label; SetLabel then gives it one with the same text id.
    if (CGUIText* label = button->GetLabel())
        label->SetTextID(33);
    else
        button->SetLabel(33);
    CMapClickBuilders& builders = GetMapClickBuilders();
    // When no builder is installed the command stays null, and the button is set up to close its
    // menu with nothing to follow.
    CGUICommand* options = builders.navHandleMapOptionsCmd.IsInstalled() ? builders.navHandleMapOptionsCmd(5) : nullptr;
    // Stream fields in order 22, 217, 41, 2: new button, menu, old button, fade rectangle. The
    // navigation mode's menu (215) holds a button 219 too, found first: the menu closed is the
    // one the button lies in, else a menu the button does not open would stay on the screen.
    ui::ObjectId menu = ui::OBJ_MAP_ROUTE_OPTIONS_MENU;
    // The walk starts at the parent and stops at the nearest roll menu. If it reaches the top
    // without finding one, the route options menu set above stays the choice.
    for (CGUIObject* up = button->GetParent(); up; up = up->GetParent())
        if (dynamic_cast<CNavRollMenu*>(up)) {
            menu = ui::IdOf(*up);
            break;
        }
    button->SetCommand(new CNavCloseRollMenuCommand(ui::OBJ_MAP_OPTIONS_CLOSE_BUTTON, menu, ui::OBJ_MAP_OPTIONS_BUTTON,
                                                    ui::OBJ_FADE_RECTANGLE, options));
}

// 16.16 to the nearest pixel: a scaled dialog's edges fall a fraction short (480 x 5/3 is
// 799.99), and a view one pixel short matches no screen size of the settings (no arrow offset,
// no automatic zoom).
int32_t Pixels(int32_t value)
{
    // Adding 0x8000, half a pixel, before the shift rounds instead of cutting off: 799.99 is
    // 52428145, the sum 52460913, and the shift gives 800 where it would give 799 without it. A
    // half goes up, so 2.5 becomes 3 and -2.5 becomes -2. The value must stay below 0x7FFF8000
    // (32767.5), or the sum overflows.
    return (value + 0x8000) >> 16;
}

void PostViewSizes(CNavMap* map)
{
    // Each edge is rounded by itself, so neighbouring views that share an edge get the same pixel
    // for it. The junction view takes the map's width and height instead of edges.
    const CNavRect r = map->GetScreenRect();
    Post(new NavigationManagement::CSetMapSizeCmd(Pixels(r.x1), Pixels(r.y1), Pixels(r.x2), Pixels(r.y2)));
    Post(new NavigationManagement::CSetJunctionViewSizeCmd(Pixels(map->GetWidth()), Pixels(map->GetHeight())));
    // Looked up with the check: a map dialog without them takes the failure path.
    const CNavRect main = Checked(kMainSchematic)->GetScreenRect();
    // By now the map and junction sizes are already posted; a schematic missing from the dialog
    // does not take them back.
    Post(new NavigationManagement::CSetMainSchematicSizeCmd(Pixels(main.x1), Pixels(main.y1), Pixels(main.x2),
                                                            Pixels(main.y2)));
    const CNavRect second = Checked(kSecondarySchematic)->GetScreenRect();
    Post(new NavigationManagement::CSetSecondarySchematicSizeCmd(Pixels(second.x1), Pixels(second.y1),
                                                                 Pixels(second.x2), Pixels(second.y2)));
}

} // namespace

CNavSwitchToMapDialogCommand::CNavSwitchToMapDialogCommand(ui::DialogId sourceDialog, ui::ObjectId parentId,
                                                           ui::ObjectId triggerId)
    : CNavBaseSwitchDialogCommand(sourceDialog, kMapDialog, parentId), m_trigger(triggerId)
{}

void CNavSwitchToMapDialogCommand::Do()
{
    // The first function is the set-up, the second the way back when it fails. The set-up only
    // looks the map dialog up, so the dialog must be in the tree by the time it runs.
    RunSwitchTo(
        "CNavSwitchToMapDialogCommand", [&] { SetUpMapDialog(); },
        [&] {
            SetFinished(true);
            CGUITrace::ReportError("ERROR: ", CTextString("CNavSwitchToMapDialogCommand::Do: Caught an exception when "
                                                          "trying to switch from dialog with ID ") +
                                                  CTextString(GetSourceDialog()) +
                                                  " to map dialog with trigger button ID " + CTextString(m_trigger) +
                                                  ".\n");
            // The half-built dialog goes before the switch back is posted. If it never came into
            // the tree the pointer is null, and delete does nothing.
            delete FindRootObject(kMapDialogRoot);
            // No input unblock is posted here: the new switch locks input again when it runs, and
            // its own path has to end the lock. It is checked, so it goes through the history
            // unless direct switching is set.
            GetGeneralHelper().ExecuteCommand(
                new CNavSwitchDialogCommand(ui::kNoDialog, GetSourceDialog(), ui::ObjectId{}, nullptr, true));
        });
}

void CNavSwitchToMapDialogCommand::SetUpMapDialog()
{
    // It has to be a composite object, because the status bar is added to it and its panels are
    // reordered. A missing dialog and one of another class both end in the throw.
    auto* dialog = dynamic_cast<CGUICompositeObject*>(FindRootObject(kMapDialogRoot));
    if (!dialog)
        throw CGUITrace::ReportError("ERROR: ", "CNavSwitchToMapDialogCommand::Do: The map dialog pointer is NULL.\n");
    CGUIObject* statusBar = CGUIFactory::GetInstance()->LoadDialogFromFile(
        DialogFolder + GetDialogTable().GetDialogFilename(kStatusBarDialog));
    if (!statusBar)
        throw CGUITrace::ReportError("ERROR: ", "CNavSwitchToMapDialogCommand::Do: The status bar dialog did not "
                                                "load.\n");
    dialog->AddObject(statusBar);
    // The status bar has just been added, so these panels are raised after it. Each call puts its
    // panel in front of the one before, which leaves 184 foremost. A panel that is not there is
    // skipped, not treated as a failure.
    for (int32_t id : {208, 164, 184})
        if (CGUIObject* panel = dialog->GetObjectByID(id))
            if (dialog->ContainsObject(panel))
                dialog->BringToFront(panel);

    auto* map = dynamic_cast<CNavMap*>(FindRootObject(CNavMap::kObjectId));
    if (!map)
        throw CGUITrace::ReportError("ERROR: ", "CNavSwitchToMapDialogCommand::Do: The map object pointer is NULL.\n");
    // Must follow the adding of the status bar; before that the dialog has none to fill.
    GetNavLibMapInterface().CreateStatusBarFillers();
    PostViewSizes(map);
    map->SetSwitchReason(m_trigger);

    if (SetsRouteEntry(m_trigger)) {
        auto* checkedMap = dynamic_cast<CNavMap*>(Checked(CNavMap::kObjectId));
        if (checkedMap)
            checkedMap->SetRouteEntry(true);
    }
    if (PreparesOptionsButton(m_trigger))
        PrepareOptionsButton();

    // Reached only when nothing above has thrown, so a failed set-up does not stop the busy
    // animation here.
    StopBusyAnimation();
    CMapClickBuilders& builders = GetMapClickBuilders();
    // The two button fillers are optional: without an installed builder the step is left out and
    // the switch still succeeds.
    if (builders.mapOptionsListExtAppButtonFillerCmd.IsInstalled())
        GetGeneralHelper().ExecuteCommand(builders.mapOptionsListExtAppButtonFillerCmd(kMapDialogRoot));
    if (builders.mapOptionsFavoriteExtAppButtonFillerCmd.IsInstalled())
        GetGeneralHelper().ExecuteCommand(builders.mapOptionsFavoriteExtAppButtonFillerCmd(kMapDialogRoot));
    ResetFromStreetFooterLayout();
}
