#pragma once
// The entry menu of a point of the route planning list (list 69): a small enlarge menu (72)
// with 'move up' (73), 'move down' (74) and 'remove' (75) beside a label button with the
// point's number. Built in code by the route planning list's fillers. Interface thread only.
#include <cstdint>

#include "app/commands/enlarge_menu_commands.h"
#include "appcore/ui_names.h"

class CNavRemoveRoutePlanningEntryCommand;

class CNavOpenRoutePlanningEntryMenuCommand : public CNavOpenEnlargeMenuCommand {
public:
    static constexpr ui::ObjectId kListId = ui::OBJ_ROUTE_PLANNING_LIST;
    static constexpr ui::ObjectId kEntryMenuId = ui::OBJ_ENTRY_MENU;
    static constexpr ui::ObjectId kMoveUpId = ui::OBJ_ENTRY_UP_BUTTON;
    static constexpr ui::ObjectId kMoveDownId = ui::OBJ_ENTRY_DOWN_BUTTON;
    static constexpr ui::ObjectId kRemoveId = ui::OBJ_ENTRY_REMOVE_BUTTON;
    // The last entry's number button closes the add menu; it shows no point's number and
    // keeps its label.
    static constexpr ui::ObjectId kAddMenuCloseId = ui::OBJ_ADD_MENU_CLOSE;

    // y offset 0 leaves the label button in place; the align flag moves the menu to the
    // label, y delta below it (16.16).
    CNavOpenRoutePlanningEntryMenuCommand(ui::ObjectId pointButtonId, ui::ObjectId labelButtonId, ui::ObjectId menuId,
                                          ui::ObjectId fadeRectangleId, const int32_t& yOffset, bool align,
                                          const int32_t& yDelta);
    // The objects are kept as given: a point's entry has no id of its own.
    CNavOpenRoutePlanningEntryMenuCommand(CGUIObject* pointButton, CGUIObject* labelButton, CNavEnlargeMenu* menu,
                                          ui::ObjectId fadeRectangleId, const int32_t& yOffset, bool align,
                                          const int32_t& yDelta);
    void Do() override;
    int32_t GetPointIndex() const { return m_pointIndex; }

private:
    void Prepare();
    void WireButtons();
    CGUIObject* Point() const;
    CGUIObject* Label() const;

    int32_t m_yOffset;
    bool m_align;
    int32_t m_yDelta;
    int32_t m_pointIndex = -1;
    bool m_running = false;
    bool m_byObjects = false;
};

class CNavMoveRoutePlanningEntryCommand : public CGUICommand {
public:
    enum Direction : int32_t { kUp = 0, kDown = 1, kUninitialised = 2 };

    CNavMoveRoutePlanningEntryCommand(const int32_t& pointIndex, CGUIObject* labelButton, CGUIObject* menu,
                                      CNavRemoveRoutePlanningEntryCommand* remove, const int32_t& direction);
    void Do() override;

    void SetPointIndex(int32_t index) { m_pointIndex = index; }
    int32_t GetPointIndex() const { return m_pointIndex; }
    void SetRemoveCommand(CNavRemoveRoutePlanningEntryCommand* remove) { m_remove = remove; }
    CNavRemoveRoutePlanningEntryCommand* GetRemoveCommand() const { return m_remove; }
    void SetPartner(CNavMoveRoutePlanningEntryCommand* partner) { m_partner = partner; }
    CNavMoveRoutePlanningEntryCommand* GetPartner() const { return m_partner; }
    int32_t GetDirection() const { return m_direction; }

private:
    CGUIObject* Step(int32_t offset);

    int32_t m_pointIndex;
    CGUIObject* m_label;
    CGUIObject* m_menu;
    CNavRemoveRoutePlanningEntryCommand* m_remove; // a button's
    int32_t m_direction;
    CNavMoveRoutePlanningEntryCommand* m_partner = nullptr; // a button's
};

class CNavRemoveRoutePlanningEntryCommand : public CNavCloseEnlargeMenuCommand {
public:
    CNavRemoveRoutePlanningEntryCommand(CGUIObject* labelButton, CGUIObject* pointButton, CNavEnlargeMenu* menu,
                                        int32_t pointIndex, ui::ObjectId fadeRectangleId);
    // Closes the menu; once closed, asks whether to remove the point.
    void Do() override;
    void SetPointIndex(int32_t index) { m_pointIndex = index; }
    int32_t GetPointIndex() const { return m_pointIndex; }

private:
    CKeptObject m_menuObject;
    int32_t m_pointIndex;
};

// Closes a roll sub menu of the route planning dialog (command id 14 of the dialog streams);
// once closed, the dialog under it stays passive and only the visual parent with its close
// button takes input.
class CNavCloseRoutePlanningSubMenuCommand : public CNavCloseRollMenuCommand {
public:
    CNavCloseRoutePlanningSubMenuCommand();
    // Class version, visual parent id, close button id, then the whole stream of the close
    // roll menu command with its own class version.
    void ReadFromStream() override;
    void Do() override;
    ui::ObjectId GetVisualParentId() const { return m_visualParentId; }
    ui::ObjectId GetCloseButtonId() const { return m_closeButtonId; }

private:
    ui::ObjectId m_visualParentId{};
    ui::ObjectId m_closeButtonId{};
};

void InstallRoutePlanningEntryCommandBuilders();
void UninstallRoutePlanningEntryCommandBuilders();
