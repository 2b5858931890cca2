#pragma once
// The route list dialog's commands (command ids 66 to 69): the refresh button recalculates the
// route around the legs whose block button is pressed, the back button leaves the dialog
// (asking first or applying the blocks first, by its mode), the unblock button drops every
// block, and each entry's block button un-greys the refresh button. The route planning
// dialog's info button is armed for the focused list entry (50). Interface thread only.
#include <cstdint>
#include <vector>

#include "app/commands/roll_menu_commands.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"
#include "navmgmt/route/route_list_formatters.h"

class CNavScrollableList;

// The block flags of the route list: one per entry in list order, the pressed state of the
// entry's block button (object 630). A missing container or block button is reported with the
// class's own text and thrown.
std::vector<uint8_t> CollectRouteListBlockFlags(CNavScrollableList& list, const char* className);

class CNavRefreshRouteListCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kDialogObjectId = ui::OBJ_ROUTE_LIST_ROOT;

    // The stream form: list id 0, which does nothing.
    CNavRefreshRouteListCmd();
    explicit CNavRefreshRouteListCmd(ui::ObjectId listId);
    // Class version, list object id.
    void ReadFromStream() override;
    void Do() override;
    ui::ObjectId GetListId() const { return m_listId; }

private:
    ui::ObjectId m_listId{};
};

class CNavShowRouteListBackCmd : public CGUICommand {
public:
    enum Mode : int32_t { kPlain = 0, kAsk = 1, kApply = 2 };
    static constexpr ui::ObjectId kListId = ui::OBJ_ROUTE_LIST_LIST;
    static constexpr ui::ObjectId kBackButtonId = ui::OBJ_ROUTE_LIST_BACK;

    // The stream form: mode 0.
    CNavShowRouteListBackCmd();
    explicit CNavShowRouteListBackCmd(int32_t mode);
    // Class version, back mode.
    void ReadFromStream() override;
    // Mode 1 with a leg flagged asks (message 781) before leaving; mode 2 applies the flags,
    // set or not, before leaving; mode 0 just leaves.
    void Do() override;
    int32_t GetMode() const { return m_mode; }

private:
    int32_t m_mode = kPlain;
};

class CNavUnblockRouteListCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kMenuId = ui::OBJ_ROUTE_OPTIONS_MENU;
    static constexpr ui::ObjectId kUnblockEntryId = ui::OBJ_ROUTE_LIST_UNBLOCK;

    CNavUnblockRouteListCmd();
    // Class version only.
    void ReadFromStream() override;
    void Do() override;
};

class CNavRouteListActivateRefreshBtnCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kRefreshButtonId = ui::OBJ_ROUTE_LIST_REFRESH;

    CNavRouteListActivateRefreshBtnCmd();
    // Class version only.
    void ReadFromStream() override;
    // A missing refresh button is ignored.
    void Do() override;
};

class CNavInitRoutePlanningInfoButtonCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kRollMenuId = ui::OBJ_ROUTE_OPTIONS_MENU;
    static constexpr ui::ObjectId kRollMenuOldButtonId = ui::OBJ_ROUTE_OPTIONS_CLOSE;
    static constexpr ui::ObjectId kRollMenuNewButtonId = ui::OBJ_ROUTE_OPTIONS_OPEN;
    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;
    static constexpr ui::DialogId kInfoPopupDialog = ui::DLG_INFO_POPUP;
    static constexpr ui::ObjectId kInfoPopupParentId = ui::OBJ_ROUTE_PLANNING_ROOT;

    // The stream form: no list, no button, no follow-up.
    CNavInitRoutePlanningInfoButtonCmd();
    // The follow-up is taken over.
    CNavInitRoutePlanningInfoButtonCmd(ui::ObjectId listId, ui::ObjectId infoButtonId, CGUICommand* followUp);
    // Class version, list id, info button id, the nested follow-up.
    void ReadFromStream() override;
    // Greys the info button for a focus outside the list or on a point of kind 2; otherwise
    // gives it the closing of the roll menu followed by the info popup of the focused entry.
    void Do() override;

    ui::ObjectId GetListId() const { return m_listId; }
    ui::ObjectId GetInfoButtonId() const { return m_infoButtonId; }
    CGUICommand* GetFollowUp() const { return m_followUp.Get(); }

protected:
    // One entry per route plan point, then the fixed entries; the route planning list's
    // formatter fills them.
    virtual void ReadPlanEntries(RoutePlanningList& entries);

private:
    void Arm();

    ui::ObjectId m_listId{};
    ui::ObjectId m_infoButtonId{};
    CNavOwnedCommand m_followUp;
};

// The streamed builders of the five commands and the route list entries' builder of the
// refresh button's activation.
void InstallRoutePlanHandlerBuilders();
void UninstallRoutePlanHandlerBuilders();

// The route dialogs' switches reach their fillers through GetRouteSwitchBuilders: each slot
// builds the filler with its own new formatter.
void InstallRouteSwitchFillerBuilders();
void UninstallRouteSwitchFillerBuilders();
