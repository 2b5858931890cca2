/*
 * Opens the menu of a route planning point, moves or removes that point, and closes the planning
 * sub menu. Opening may take several runs of Do: the first one places the objects and finds the
 * point's index, and once the menu is open its buttons get their commands. The move commands and
 * the remove command each hold a copy of that index, so every move has to pass the new value on to
 * the others. Changes to the route itself go out as posted commands, while the buttons, label and
 * menu are adjusted directly.
 */
#include "app/commands/route_planning_entry_commands.h"

#include "app/builders.h"
#include "app/controls/enlarge_menu.h"
#include "app/controls/roll_menu.h"
#include "app/controls/scrollable_list.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_plan_cmds.h"

namespace {

// The distances in this file are multiples of this value: 3 * kOne is 0x30000.
constexpr int32_t kOne = 0x10000;

// Searches from the root on each call and throws when nothing is found, so callers may use the
// result without a null test.
CGUIObject* Need(ui::ObjectId id, const char* missing)
{
    CGUIObject* object = FindRootObject(id);
    if (!object)
        throw CGUITrace::ReportError("ERROR: ", CTextString(missing));
    return object;
}

void SetY(CGUIObject* object, int32_t y)
{
    // Only Y changes; X and the size are passed back as they are.
    object->Reposition(object->GetX(), y, object->GetWidth(), object->GetHeight(), nullptr);
}

void SetNumber(CGUIObject* label, int32_t index)
{
    // An object that is no button has no label text to set and is left alone.
    if (auto* button = dynamic_cast<CGUIButton*>(label))
        button->SetLabelText(CTextString(index));
}

// A button's command stays the handler's; the button removes the one it replaces.
void GiveCommand(CGUIObject* object, CGUICommand* command)
{
    if (auto* button = dynamic_cast<CGUIButton*>(object))
        button->SetCommand(command);
}

// Navigation management's commands remove themselves.
using appcore::Post;

} // namespace

// --- open ---

CNavOpenRoutePlanningEntryMenuCommand::CNavOpenRoutePlanningEntryMenuCommand(
    ui::ObjectId pointButtonId, ui::ObjectId labelButtonId, ui::ObjectId menuId, ui::ObjectId fadeRectangleId,
    const int32_t& yOffset, bool align, const int32_t& yDelta)
    : CNavOpenEnlargeMenuCommand(pointButtonId, labelButtonId, menuId, fadeRectangleId), m_yOffset(yOffset),
      m_align(align), m_yDelta(yDelta)
{}

// The flag set here makes Point and Label use the kept objects. The form above leaves them
// searching by id.
CNavOpenRoutePlanningEntryMenuCommand::CNavOpenRoutePlanningEntryMenuCommand(
    CGUIObject* pointButton, CGUIObject* labelButton, CNavEnlargeMenu* menu, ui::ObjectId fadeRectangleId,
    const int32_t& yOffset, bool align, const int32_t& yDelta)
    : CNavOpenEnlargeMenuCommand(pointButton, labelButton, menu, fadeRectangleId), m_yOffset(yOffset), m_align(align),
      m_yDelta(yDelta), m_byObjects(true)
{}

// A kept object that went is missing: its id may name another object now.
CGUIObject* CNavOpenRoutePlanningEntryMenuCommand::Point() const
{
    constexpr const char* kMissing = "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find the point.\n";
    // The id form searches again on each call, so it also finds an object that was created since
    // the last run.
    if (!m_byObjects)
        return Need(GetOldButtonId(), kMissing);
    if (!GetOldButton())
        throw CGUITrace::ReportError("ERROR: ", CTextString(kMissing));
    return GetOldButton();
}

CGUIObject* CNavOpenRoutePlanningEntryMenuCommand::Label() const
{
    constexpr const char* kMissing = "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find the label.\n";
    // Same rule as for the point: a kept label that is gone is reported and not searched by its
    // id.
    if (!m_byObjects)
        return Need(GetNewButtonId(), kMissing);
    if (!GetNewButton())
        throw CGUITrace::ReportError("ERROR: ", CTextString(kMissing));
    return GetNewButton();
}

void CNavOpenRoutePlanningEntryMenuCommand::Do()
{
    try {
        // Has to be read before the base command runs, as m_running is set anew right after it.
        // When opening takes three runs, this is true, false, false; the third run clears
        // m_running, so the next use prepares again.
        const bool first = !m_running;
        CNavOpenEnlargeMenuCommand::Do();
        m_running = !IsFinished();
        // Preparing comes before wiring because the wired commands take the index found here. Both
        // happen in one call if the menu opens at once.
        if (first)
            Prepare();
        auto* menu = dynamic_cast<CNavEnlargeMenu*>(FindRootObject(GetMenuId()));
        // Other menus are opened without wiring, and this one keeps its earlier button commands
        // until it is open.
        if (menu && menu->IsOpen() && ui::IdOf(*menu) == kEntryMenuId)
            WireButtons();
    } catch (...) {
        // Marks the command as done after a failure, and clears m_running so that a later use
        // starts with the preparation.
        SetFinished(true);
        m_running = false;
        CGUITrace::ReportError("ERROR: ", "CNavOpenRoutePlanningEntryMenuCommand::Do: Caught an exception.\n");
    }
}

// Places the label, then the menu, then sets all that depends on the point's index. The order
// matters: the menu's position is derived from the label's new one.
void CNavOpenRoutePlanningEntryMenuCommand::Prepare()
{
    CGUIObject* point = Point();
    CGUIObject* label = Label();
    CGUIObject* menu = Need(GetMenuId(), "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find the menu.\n");
    if (m_yOffset != 0) {
        // A Y counts from the parent, so the parents' values are added up to the one that also
        // holds the label. A point at 100 in a parent at 50 gives 150, and an offset of -5 puts
        // the label at 145. An offset of 0 skips all this.
        int32_t y = point->GetY();
        for (CGUICompositeObject* up = point->GetParent(); up && up != label->GetParent(); up = up->GetParent())
            y += up->GetY();
        SetY(label, m_yOffset + y);
    }
    // With the label at 145 and a delta of 10 the menu goes to 155. Without align it keeps its
    // place.
    if (m_align)
        SetY(menu, m_yDelta + label->GetY());

    auto* list =
        dynamic_cast<CNavScrollableList*>(GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), kListId));
    if (!list)
        throw CGUITrace::ReportError("ERROR: ", "CNavOpenRoutePlanningEntryMenuCommand::Do: No list.\n");
    m_pointIndex = list->GetIndexOf(point);
    // The label shows the point's index, unless it is the add menu's close button, whose text
    // stays.
    if (ui::IdOf(*label) != kAddMenuCloseId)
        SetNumber(label, m_pointIndex);

    CGUIObject* up = Need(kMoveUpId, "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find 'move up' button.\n");
    // Index 0 is the start of the route. It cannot move up, and index 1 may not take its place.
    up->SetGrayedOut(m_pointIndex <= 1);
    CGUIObject* down =
        Need(kMoveDownId, "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find 'move down' button.\n");
    // With 7 child objects, one of them the scroll part, the entries are 0 to 5. Indexes 4 and 5
    // are greyed, so a point can get to 4 at most and entry 5 stays last. Step applies the same
    // limit.
    down->SetGrayedOut(m_pointIndex >= static_cast<int32_t>(list->GetNumberOfObjects()) - 3);

    // The label serves as the close button of this menu: its command gets label and point in the
    // reverse order of opening.
    if (ui::IdOf(*menu) == kEntryMenuId)
        GiveCommand(label, new CNavCloseEnlargeMenuCommand(label, point, dynamic_cast<CNavEnlargeMenu*>(menu),
                                                           GetFadeRectangleId()));
}

// Gives the remove, up and down buttons their commands for the current point. The remove command
// is made first because both move commands refer to it.
void CNavOpenRoutePlanningEntryMenuCommand::WireButtons()
{
    CGUIObject* point = Point();
    CGUIObject* label = Label();
    auto* menu = dynamic_cast<CNavEnlargeMenu*>(FindRootObject(GetMenuId()));

    CGUIObject* removeButton =
        Need(kRemoveId, "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find 'remove' button.\n");
    auto* remove = new CNavRemoveRoutePlanningEntryCommand(label, point, menu, m_pointIndex, GetFadeRectangleId());
    GiveCommand(removeButton, remove);

    // Only a move command of ours is reused: a dialog file may have put any command on the
    // buttons, and writing our fields into it would overwrite that command.
    auto wire = [&](ui::ObjectId id, const char* missing, int32_t direction) {
        auto* button = dynamic_cast<CGUIButton*>(Need(id, missing));
        if (!button)
            throw CGUITrace::ReportError("ERROR: ", CTextString(missing));
        auto* move = dynamic_cast<CNavMoveRoutePlanningEntryCommand*>(button->GetCommand());
        if (move) {
            // A reused move command still has the index and the remove command of an earlier
            // opening. That remove command was replaced on its button just above, so both values
            // must be renewed.
            move->SetPointIndex(m_pointIndex);
            move->SetRemoveCommand(remove);
        } else {
            move = new CNavMoveRoutePlanningEntryCommand(m_pointIndex, label, menu, remove, direction);
            button->SetCommand(move);
        }
        return move;
    };
    CNavMoveRoutePlanningEntryCommand* up =
        wire(kMoveUpId, "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find 'move up' button.\n",
             CNavMoveRoutePlanningEntryCommand::kUp);
    // The result is not used: the call only stops the wiring with a report when the list is
    // missing.
    Need(kListId, "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find the route planning list.\n");
    CNavMoveRoutePlanningEntryCommand* down =
        wire(kMoveDownId, "CNavOpenRoutePlanningEntryMenuCommand::Do: Did not find 'move down' button.\n",
             CNavMoveRoutePlanningEntryCommand::kDown);
    // Linked only now that both exist. Through its partner a move passes on the new index, so that
    // up followed by down acts on the same point.
    up->SetPartner(down);
    down->SetPartner(up);
    // The base command has already run in this Do, so the state set here is the one that remains:
    // the point is visible but passive.
    point->SetInvisible(false);
    point->SetPassive(true);
}

// --- move ---

CNavMoveRoutePlanningEntryCommand::CNavMoveRoutePlanningEntryCommand(const int32_t& pointIndex, CGUIObject* labelButton,
                                                                     CGUIObject* menu,
                                                                     CNavRemoveRoutePlanningEntryCommand* remove,
                                                                     const int32_t& direction)
    : CGUICommand(0), m_pointIndex(pointIndex), m_label(labelButton), m_menu(menu), m_remove(remove),
      m_direction(direction)
{}

// Posts the move for the route plan, then shifts the label and the menu to the neighbouring place.
// The list's entries are not reordered here; only the selected index changes.
void CNavMoveRoutePlanningEntryCommand::Do()
{
    try {
        if (m_direction != kUp && m_direction != kDown)
            throw CGUITrace::ReportError("ERROR: ",
                                         "CNavMoveRoutePlanningEntryCommand::Do: Direction is not initialized.\n");
        // Must come before Step, which changes the index. Moving index 3 up posts 3 with -1, and
        // afterwards the index is 2.
        Post(new CMoveRoutePointCmd(m_pointIndex, m_direction == kUp ? -1 : 1));
        CGUIObject* entry = Step(m_direction == kUp ? -1 : 1);
        // Read after Step, which may have scrolled the list. The screen offset is added because
        // the entry's own Y counts from its parent.
        const int32_t absoluteY = entry->GetY() + entry->GetScreenOffsetY();
        if (m_label)
            SetY(m_label, absoluteY - 3 * kOne);
        if (m_menu) {
            // The menu ends up 6 units above the label. Its parent is invalidated so that the
            // place it left is drawn again too.
            SetY(m_menu, absoluteY - 9 * kOne);
            if (CGUICompositeObject* parent = m_menu->GetParent())
                parent->Invalidate();
        }
        // Without these two updates the remove button and the opposite arrow would still act on
        // the old index.
        if (m_remove)
            m_remove->SetPointIndex(m_pointIndex);
        if (m_partner)
            m_partner->SetPointIndex(m_pointIndex);
        if (m_label)
            SetNumber(m_label, m_pointIndex);
    } catch (...) {
        // The index in the report is the current one, which is already the new one if the failure
        // came after Step.
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavMoveRoutePlanningEntryCommand::Do:                         "
                                                      "         Caught an exception while moving the entry with "
                                                      "index ") +
                                              CTextString(m_pointIndex) + ".\n");
    }
}

// Advances the index by one place, scrolls the new place into view, sets the greying of both
// arrows and returns the entry now at that index. All lookups that can throw come before the index
// changes, so a missing object leaves it as it was.
CGUIObject* CNavMoveRoutePlanningEntryCommand::Step(int32_t offset)
{
    const char* name = offset < 0 ? "MoveUp" : "MoveDown";
    auto text = [&](const char* rest) {
        return CTextString("CNavMoveRoutePlanningEntryCommand::") + name + ": " + rest;
    };
    auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(CNavOpenRoutePlanningEntryMenuCommand::kListId));
    if (!list)
        throw CGUITrace::ReportError(
            "ERROR: ", "CNavMoveRoutePlanningEntryCommand::Do: Error while trying to find scrollable list.\n");
    CGUIObject* up = Need(CNavOpenRoutePlanningEntryMenuCommand::kMoveUpId,
                          "CNavMoveRoutePlanningEntryCommand::Do: Did not find 'move up' button.\n");
    CGUIObject* down = Need(CNavOpenRoutePlanningEntryMenuCommand::kMoveDownId,
                            "CNavMoveRoutePlanningEntryCommand::Do: Did not find 'move down' button.\n");
    CGUIObject* entry = list->GetEntry(m_pointIndex + offset);
    if (!entry)
        throw CGUITrace::ReportError("ERROR: ", text("Did not find the button whose entry was swapped.\n"));
    m_pointIndex += offset;
    if (offset < 0) {
        // A negative Y means that the entry starts above the visible part of the list.
        if (entry->GetY() < 0)
            list->ScrollUp(1);
        // Same limit as in Prepare. After a step up there is a place below again, so down is
        // enabled.
        up->SetGrayedOut(m_pointIndex < 2);
        down->SetGrayedOut(false);
    } else {
        // In a list of height 300 an entry at 300 starts just below the visible part and causes a
        // scroll; one at 299 does not.
        if (entry->GetY() >= list->GetHeight())
            list->ScrollDown(1);
        // With 7 child objects the step from 3 to 4 greys this arrow.
        down->SetGrayedOut(m_pointIndex >= static_cast<int32_t>(list->GetNumberOfObjects()) - 3);
        up->SetGrayedOut(false);
    }
    return entry;
}

// --- remove ---

CNavRemoveRoutePlanningEntryCommand::CNavRemoveRoutePlanningEntryCommand(CGUIObject* labelButton,
                                                                         CGUIObject* pointButton, CNavEnlargeMenu* menu,
                                                                         int32_t pointIndex,
                                                                         ui::ObjectId fadeRectangleId)
    : CNavCloseEnlargeMenuCommand(labelButton, pointButton, menu, fadeRectangleId), m_pointIndex(pointIndex)
{
    // Held here as well, because Do checks the menu itself after the base command has run.
    m_menuObject.Hold(menu);
}

void CNavRemoveRoutePlanningEntryCommand::Do()
{
    // Closing may take several runs. As long as the menu is not closed, or if it is gone, no
    // removal is posted.
    CNavCloseEnlargeMenuCommand::Do();
    auto* menu = dynamic_cast<CNavEnlargeMenu*>(m_menuObject.Get());
    // The removal asks first; only its confirmed answer removes the point.
    if (menu && menu->IsClosed())
        Post(new CRemoveRoutePointCmd(m_pointIndex, 0));
}

// --- roll sub menu ---

CNavCloseRoutePlanningSubMenuCommand::CNavCloseRoutePlanningSubMenuCommand() = default;

void CNavCloseRoutePlanningSubMenuCommand::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavCloseRoutePlanningSubMenuCommand::ReadFromStream: "
                                                            "Incompatible class version! Current version is 1, read "
                                                            "version is ") +
                                                    CTextString(version) + ".\n");
    m_visualParentId = ui::ReadObjectId("VisualParentID");
    m_closeButtonId = ui::ReadObjectId("CloseButtonID");
    // The base class's data comes last in the stream, behind this class's version and two ids, so
    // this call cannot move up.
    CNavCloseRollMenuCommand::ReadFromStream();
}

void CNavCloseRoutePlanningSubMenuCommand::Do()
{
    // Runs first, so the state tested below is the one this run leaves behind.
    CNavCloseRollMenuCommand::Do();
    try {
        auto* menu = dynamic_cast<CNavRollMenu*>(FindRootObject(GetMenuId()));
        if (!menu)
            throw CGUITrace::ReportError(
                "ERROR: ", "CNavCloseRoutePlanningSubMenuCommand::Do: The new roll menu pointer is NULL.\n");
        // Still closing is no error: the passive states wait for the run that finds the menu
        // closed.
        if (!menu->IsClosed())
            return;
        // The menu's side is made passive before the visual parent is made active. Should the two
        // overlap, the later calls win and the visual parent stays usable.
        if (CGUICompositeObject* parent = menu->GetParent())
            parent->SetPassiveRecursively(true, true);
        CGUIObject* visual = Need(m_visualParentId, "CNavCloseRoutePlanningSubMenuCommand::Do: Did not find the "
                                                    "visual parent object.\n");
        if (auto* composite = dynamic_cast<CGUICompositeObject*>(visual))
            composite->SetPassiveRecursively(false, false);
        else
            visual->SetPassive(false);
        // Set separately, since the branch for a plain visual parent reaches only that one object.
        Need(m_closeButtonId, "CNavCloseRoutePlanningSubMenuCommand::Do: Did not find the visual parent's close "
                              "button object.\n")
            ->SetPassive(false);
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavCloseRoutePlanningSubMenuCommand::Do: Caught an exception.\n");
    }
}

void InstallRoutePlanningEntryCommandBuilders()
{
    // Only the sub menu's command is built from a stream here. The move and remove commands are
    // created directly in WireButtons.
    GetAppBuilders().streamed.navCloseRoutePlanningSubMenuCommand.Install(
        [] { return new CNavCloseRoutePlanningSubMenuCommand(); });
}

void UninstallRoutePlanningEntryCommandBuilders()
{
    GetAppBuilders().streamed.navCloseRoutePlanningSubMenuCommand.Install({});
}
