#pragma once
// The info popup's handler (command id 26): fills the freshly loaded popup 25 (button 0) and
// handles its select, show-on-map, leave and close buttons (1 to 4). The search mode tells
// from which list the popup came (1 a running search, 2 the application core, 3 the selected
// result, 4 a list dialog or the route planning list, 5 the map popup) and gives the header
// kind. The select button's command reports the shown result to the search session first.
// Interface thread only.
#include <cstdint>

#include "app/commands/roll_menu_commands.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CGUIObject;
class CNavHorizontalCyclicControl;

class CNavHandleInfoPopupCmd : public CGUICommand {
public:
    enum Button : int32_t { kFill = 0, kSelect = 1, kShowOnMap = 2, kLeave = 3, kClose = 4 };
    static constexpr int32_t kRunningSearch = 1;
    static constexpr int32_t kListMode = 4;
    static constexpr ui::ObjectId kPopupId = ui::OBJ_INFO_POPUP_ROOT;
    static constexpr ui::ObjectId kCyclicControlId = ui::OBJ_INFO_HEADER;
    static constexpr ui::ObjectId kArrowLeftId = ui::OBJ_INFO_ARROW_LEFT;
    static constexpr ui::ObjectId kArrowRightId = ui::OBJ_INFO_ARROW_RIGHT;
    static constexpr ui::ObjectId kCloseButtonId = ui::OBJ_INFO_CLOSE_BUTTON;
    static constexpr ui::ObjectId kCancelButtonId = ui::OBJ_INFO_CANCEL_BUTTON;
    static constexpr ui::ObjectId kSelectButtonId = ui::OBJ_INFO_SELECT_BUTTON;
    static constexpr ui::DialogId kMapDialog = ui::DLG_MAP;
    static constexpr ui::ObjectId kMapFocusId = ui::OBJ_POI_BODY_SELECT;

    // The stream form: search mode 0 and entry index -1 until read; the index stays -1.
    CNavHandleInfoPopupCmd();
    CNavHandleInfoPopupCmd(ui::DialogId popup, ui::ObjectId parentId, ui::ObjectId fadeRectangleId, int32_t button,
                           int32_t searchMode, int32_t entryIndex);

    // Class version, popup, parent, fade rectangle, button, search mode.
    void ReadFromStream() override;
    // A failure is reported; the command stays as it is and the popup stays open.
    void Do() override;

    // 1 to 5 give the header kinds 1, 5, 7, 6 and 4; another mode is reported and thrown.
    static int32_t HeaderKindOf(int32_t searchMode);

    ui::DialogId GetPopup() const { return m_popup; }
    ui::ObjectId GetParentId() const { return m_parentId; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }
    int32_t GetButton() const { return m_button; }
    int32_t GetSearchMode() const { return m_searchMode; }
    int32_t GetEntryIndex() const { return m_entryIndex; }

private:
    void Fill(int32_t headerKind);
    void Select();
    void ShowOnMap();
    void Close();
    // The popup's closing, followed by a handler of the button in search mode 1.
    CGUICommand* NewClosing(int32_t button) const;
    CGUIObject& Dialog() const;

    ui::DialogId m_popup{};
    ui::ObjectId m_parentId{};
    ui::ObjectId m_fadeRectangleId{};
    int32_t m_button = 0;
    int32_t m_searchMode = 0;
    int32_t m_entryIndex = -1;
};

// The select button's command: the result the cyclic control shows becomes the search
// session's selected index, then the stored command (taken over) runs.
class CNavReportSelectionOfInfoPopupCommand : public CGUICommand {
public:
    explicit CNavReportSelectionOfInfoPopupCommand(CGUICommand* followUp);
    void Do() override;
    CGUICommand* GetFollowUp() const { return m_followUp.Get(); }

private:
    CNavOwnedCommand m_followUp;
};

// The popup and its cyclic control; a missing one is reported with the handler's texts and
// thrown.
CNavHorizontalCyclicControl& NeedInfoPopupCyclicControl();

// The streamed builder (26) and the builder code uses.
void InstallInfoPopupCommandBuilders();
void UninstallInfoPopupCommandBuilders();
