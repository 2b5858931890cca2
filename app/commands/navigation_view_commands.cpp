/*
 * Turns controller keys into view changes, volume clicks or map moves, depending on the map's
 * mode. In the normal mode, keys 0 and 1 step through five views and keys 2 and 3 click volume
 * buttons; in the scrolling mode the four keys shift the visible rectangle. A view change runs
 * from CycledView through SwitchViewsWithKeys, which asks for the route state, to
 * CNavNavigationViewsSwitchCommand, which hides the panels and shows those of the new view. Both
 * commands take the mode from the map control and report failures in their own Do.
 */
#include "app/commands/navigation_view_commands.h"

#include "app/commands/calc_ctrl_free_command.h"
#include "app/general_helper.h"
#include "app/mapscreen/map.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/map/map_view_mode_cmds.h"
#include "navmgmt/map/view_size_cmds.h"

namespace {

constexpr int32_t kStep = 50 << 16; // a key moves the map by 50 pixels (16.16)

CGUIObject* Checked(int32_t id, const char* label)
{
    return GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id, label);
}

// The result is never null: an object of another type under the map's id gives a null cast and
// ends in the throw, so callers use the pointer directly.
CNavMap* CheckedMap()
{
    auto* map = dynamic_cast<CNavMap*>(Checked(CNavMap::kObjectId, "Map Object"));
    if (!map)
        throw CGUITrace::ReportError("ERROR: ", "Object 160 is not the map control.\n");
    return map;
}

// Navigation management's commands remove themselves after their Do.
using appcore::Post;

void PostSchematicSize(CGUIObject* area)
{
    // The rectangle is in 16.16 fixed point and the command gets whole pixels. The shift drops the
    // fraction, so 100.5 is sent as 100.
    const CNavRect r = area->GetScreenRect();
    Post(new NavigationManagement::CSetMainSchematicSizeCmd(r.x1 >> 16, r.y1 >> 16, r.x2 >> 16, r.y2 >> 16));
}

// A button that exists but cannot be reached is no error; the click is simply left out.
void ClickIfReachable(int32_t id, const char* label)
{
    CGUIObject* button = Checked(id, label);
    if (button->IsReachable())
        button->DoClick(-1, -1);
}

} // namespace

CNaviControllerKeyCommand::CNaviControllerKeyCommand() : CGUICommand(0) {}

CNaviControllerKeyCommand::CNaviControllerKeyCommand(int32_t key) : CGUICommand(0), m_key(key) {}

void CNaviControllerKeyCommand::ReadFromStream()
{
    // Its own refusal text, not the factory's common one.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // With version 2 the throw comes before the key is read, so m_key stays unchanged.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNaviControllerKeyCommand::ReadFromStream:             "
                                                            "Incompatible class version! Current version is 1, read "
                                                            "version is ") +
                                                    CTextString(version) + ".\n");
    m_key = CurrentStreamReader->ReadInt("Key");
}

void CNaviControllerKeyCommand::Do()
{
    try {
        CNavMap* map = CheckedMap();
        // In modes other than normal and scrolling a key has no effect and nothing is reported.
        if (map->GetMode() == CNavMap::kNormalMode) {
            // The cycle starts from the view the map gives now; this command remembers none.
            const int32_t view = map->UpdateView();
            switch (m_key) {
            case 0:
                SwitchViewsWithKeys(CycledView(view, false));
                break;
            case 1:
                SwitchViewsWithKeys(CycledView(view, true));
                break;
            case 2:
                // Shown before the button is tested, because the reachability test should see the
                // control as visible.
                Checked(ui::OBJ_VOLUME_CONTROL, "Volume Control")->SetInvisible(false);
                ClickIfReachable(146, "Volume Louder Button");
                break;
            case 3:
                Checked(ui::OBJ_VOLUME_CONTROL, "Volume Control")->SetInvisible(false);
                ClickIfReachable(147, "Volume Louder Button");
                break;
            default:
                break;
            }
        } else if (map->GetMode() == CNavMap::kScrollingMode) {
            int32_t dx = 0, dy = 0;
            switch (m_key) {
            case 0:
                dx = kStep;
                break;
            case 1:
                dx = -kStep;
                break;
            case 2:
                dy = kStep;
                break;
            case 3:
                dy = -kStep;
                break;
            default:
                break;
            }
            // A key outside 0 to 3 leaves both steps at 0, and the rectangle posted below is then
            // the unmoved one.
            map->SetKeyStep(dx, dy);
            // Left and top edge of the visible rectangle in 16.16. The step is subtracted from all
            // four edges, so the size stays the same: with x at 200 pixels and a width of 800, key
            // 0 posts 150 to 950 and key 1 posts 250 to 1050.
            const int32_t x = map->GetScreenOffsetX() + map->GetX();
            const int32_t y = map->GetScreenOffsetY() + map->GetY();
            Post(new CSetMapViewRectCmd((x - dx) >> 16, (y - dy) >> 16, (x + map->GetWidth() - dx) >> 16,
                                        (y + map->GetHeight() - dy) >> 16));
            map->InvalidateArea();
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNaviControllerKeyCommand::Do: An exception happens by trying to "
                                          "changenavigation view using the remote controller.\n");
    }
}

int32_t CNaviControllerKeyCommand::CycledView(int32_t view, bool forward)
{
    if (view < 0 || view > 4)
        return 0;
    // Adding 4 is one step back modulo 5 without a negative remainder: view 0 gives 4 and view 3
    // gives 7 % 5 = 2. With view - 1, view 0 would give -1.
    return forward ? (view + 1) % 5 : (view + 4) % 5;
}

void CNaviControllerKeyCommand::SwitchViewsWithKeys(int32_t view)
{
    CRouteStateFormatter formatter;
    bool noRoute = false;
    // Failing to get the route state is an error and ends in the catch of Do. A successful answer
    // of no route only makes the key do nothing.
    if (!formatter.GetData(noRoute))
        throw CGUITrace::ReportError("ERROR: ", "CNaviControllerKeyCommand::SwitchViewsWithKeys: An exception "
                                                "happened by calling the GetData method from NavigationManagement.\n");
    if (!noRoute)
        GetGeneralHelper().ExecuteCommand(new CNavNavigationViewsSwitchCommand(view));
}

CNavNavigationViewsSwitchCommand::CNavNavigationViewsSwitchCommand(int32_t view) : CGUICommand(0), m_view(view) {}

void CNavNavigationViewsSwitchCommand::Do()
{
    try {
        CNavMap* map = CheckedMap();
        // Outside the normal mode the command ends before any panel is touched, without a report.
        if (map->GetMode() != CNavMap::kNormalMode)
            return;
        // These five objects are looked up before the first one is hidden, so if a lookup throws,
        // the screen stays as it was. The schematics 175 to 177 are looked up later, inside their
        // cases.
        CGUIObject* mapPanel = GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), ui::OBJ_MAP_VIEW_PANEL);
        CGUIObject* overviewPanel =
            GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), ui::OBJ_ROUTE_VIEW_PANEL);
        CGUIObject* fifthPanel = GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), ui::OBJ_INFO_VIEW_PANEL);
        CGUIObject* arrowBackground = Checked(ui::OBJ_ARROW_VIEW_BACKGROUND, "Arrow Subview Background");
        CGUIObject* bottomSchematic = Checked(ui::OBJ_ARROW_VIEW_SCHEMATIC, "Bottom Schematic in Arrow Subview");
        // The common start for every view: all four are hidden, then each case shows its own. The
        // bottom schematic is not in the list because view 3 leaves it alone while the other views
        // hide it.
        for (CGUIObject* panel : {mapPanel, overviewPanel, fifthPanel, arrowBackground})
            panel->SetInvisible(true);
        switch (m_view) {
        case 0:
        case 1:
            bottomSchematic->SetInvisible(true);
            map->SetView(m_view, 0);
            mapPanel->SetInvisible(false);
            // Views 0 and 1 share one panel and differ in this flag: 0 posts true, 1 posts false.
            Post(new CToggle3DViewCmd(m_view == 0));
            // The main schematic's size follows the view: it is taken from object 175 here and
            // from the arrow background in view 3.
            PostSchematicSize(Checked(175, "Schematic Near By"));
            break;
        case 2:
            bottomSchematic->SetInvisible(true);
            map->SetView(2, 0);
            overviewPanel->SetInvisible(false);
            GetGeneralHelper().ExecuteCommand(new CNavCalcCtrlFreeCommand);
            Post(new CShowRouteOnMapCmd);
            break;
        case 3:
            map->SetView(3, 0);
            mapPanel->SetInvisible(false);
            // View 3 shows two of the panels together, the map panel and the arrow background.
            // These three schematics are hidden before the background appears.
            Checked(177, "Schematic Begin")->SetInvisible(true);
            Checked(176, "Schematic Far Away")->SetInvisible(true);
            Checked(175, "Schematic Nearby")->SetInvisible(true);
            arrowBackground->SetInvisible(false);
            PostSchematicSize(arrowBackground);
            break;
        case 4:
            bottomSchematic->SetInvisible(true);
            map->SetView(4, 0);
            fifthPanel->SetInvisible(false);
            break;
        default:
            break;
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavNavigationViewsSwitchCommand::Do: An exception happens by "
                                                      "trying tochange to the navigation view with enum ID ") +
                                              CTextString(m_view) + ".\n");
    }
}
