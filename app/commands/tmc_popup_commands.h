#pragma once
// The traffic message popups' commands: CNavTmcPopupActionCmd sets up and answers the popup of
// one TMC message (popup dialog 36: show on map, avoid, ignore; over the map Close answers as
// Ignore), the handler of the popup that chooses which messages the TMC list shows (popup dialog
// 37, command id 38) and that of the TMC status popup with the station search and the TMC
// settings (popup dialog 35, command id 33). Closing always goes through CNavDestroyPopupCmd,
// whose follow-up carries the choice.
// Interface thread only.
#include <cstdint>

#include "app/builders.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

// The TMC popups' fillers, which live with the TMC list fillers: each builder hands the filler
// back unposted and makes its formatter itself. While one is not installed its step is
// skipped, so the popup still comes up without that filler.
struct CTmcPopupFillerBuilders {
    // CTMCInformationSelectionFillerCmd over a CTmcMessageCountFormatter: (target object id).
    CBuilder<CGUICommand*(ui::ObjectId)> tmcInformationSelectionFillerCmd{"CTMCInformationSelectionFillerCmd"};
    // CTMCDetailFillerCmd over a CSignPostInfoFormatter of the message: (target id, message id).
    CBuilder<CGUICommand*(ui::ObjectId, uint32_t)> tmcDetailFillerCmd{"CTMCDetailFillerCmd"};
    // CTMCStatusPopupFillerCmd over a CTmcSettingsFormatter: (target id, settings category).
    CBuilder<CGUICommand*(ui::ObjectId, int32_t)> tmcStatusPopupFillerCmd{"CTMCStatusPopupFillerCmd"};
};

// The process's TMC popup filler builders, empty until the program installs them.
CTmcPopupFillerBuilders& GetTmcPopupFillerBuilders();

class CNavTmcPopupActionCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_TMC_MESSAGE_POPUP;
    static constexpr ui::ObjectId kShowOnMapButtonId = ui::OBJ_TMC_SHOW_ON_MAP;
    static constexpr ui::ObjectId kAvoidButtonId = ui::OBJ_TMC_AVOID_BUTTON;
    static constexpr ui::ObjectId kIgnoreButtonId = ui::OBJ_TMC_IGNORE_BUTTON;
    static constexpr ui::ObjectId kCloseButtonId = ui::OBJ_TMC_POPUP_CLOSE;
    static constexpr ui::ObjectId kDetailId = ui::OBJ_TMC_MESSAGE_POPUP_ROOT;
    static constexpr ui::ObjectId kTmcListId = ui::OBJ_TMC_ROOT;
    static constexpr ui::ObjectId kMapDialogId = ui::OBJ_MAP_ROOT;
    enum Action : int32_t {
        kSetUpChecked = 0, // variant 0, or the message-gone box
        kSetUpAtOnce = 1,  // variant 1: the choice is applied at once
        kAvoid = 2,
        kIgnore = 3,
        kAvoidAndApply = 4,
        kIgnoreAndApply = 5,
        kShowOnMap = 6,
    };

    // Built in code only: the TMC list's entries with action 0, the map screen's
    // next-collision field with action 1.
    CNavTmcPopupActionCmd(int32_t action, uint32_t messageId) : CGUICommand(0), m_action(action), m_message(messageId)
    {}
    // No catch of its own: a failure ends in the command handler's.
    void Do() override;

    int32_t GetAction() const { return m_action; }
    uint32_t GetMessageId() const { return m_message; }

private:
    void SetUp(int32_t variant);
    void TellMessageGone();

    int32_t m_action;
    uint32_t m_message;
};

class CNavHandleTMCInformationSelectionPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_TMC_SELECTION_POPUP;
    static constexpr ui::ObjectId kCloseButtonId = ui::OBJ_TMC_FILTER_CLOSE;
    static constexpr ui::ObjectId kApplyButtonId = ui::OBJ_TMC_FILTER_APPLY;
    static constexpr ui::ObjectId kFilterListId = ui::OBJ_TMC_FILTER_LIST;
    enum Button : int32_t { kSetUp = 0, kApply = 1, kClose = 2 };

    CNavHandleTMCInformationSelectionPopupCmd() : CGUICommand(0) {}
    CNavHandleTMCInformationSelectionPopupCmd(int32_t button, ui::ObjectId fadeRectangleId)
        : CGUICommand(0), m_button(button), m_fade(fadeRectangleId)
    {}
    // Class version, button, fade rectangle.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }

private:
    int32_t m_button = kSetUp;
    ui::ObjectId m_fade{};
};

class CNavHandleTMCStatusPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_TMC_STATUS_POPUP;
    static constexpr ui::ObjectId kSearchDownButtonId = ui::OBJ_TMC_SEARCH_DOWN;
    static constexpr ui::ObjectId kSearchUpButtonId = ui::OBJ_TMC_SEARCH_UP;
    static constexpr int32_t kChangedButtonId = 497;
    static constexpr ui::ObjectId kApplyButtonId = ui::OBJ_TMC_STATUS_OK;
    static constexpr ui::ObjectId kFirstControlId = ui::OBJ_TMC_STATION_SCAN;
    static constexpr ui::ObjectId kSecondControlId = ui::OBJ_TMC_SECOND_OPTION;
    static constexpr ui::ObjectId kStatusId = ui::OBJ_TMC_STATUS;
    static constexpr int32_t kTmcCategory = 5;
    enum Button : int32_t { kSetUp = 0, kApply = 1, kConfirm = 2, kNone = 3 };

    // The stream form does nothing until its record names a button.
    CNavHandleTMCStatusPopupCmd() : CGUICommand(0) {}
    CNavHandleTMCStatusPopupCmd(int32_t button, ui::ObjectId context, ui::ObjectId fadeRectangleId)
        : CGUICommand(0), m_button(button), m_context(context), m_fade(fadeRectangleId)
    {}
    // Class version, button, context value, fade rectangle.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetContext() const { return m_context; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }

private:
    int32_t m_button = kNone;
    ui::ObjectId m_context{}; // handed to the popup's settings controls
    ui::ObjectId m_fade{};
};

// The streamed handlers of the GPS, TMC, logbook, power warning and hardware key popups (ids
// 20, 33, 38, 44, 60, 62, 63, 72) and the typed builders of the TMC message popup's action
// and of the power warning popup. The program calls InstallPopupHandlerBuilders at start.
void InstallPopupHandlerBuilders();
void UninstallPopupHandlerBuilders();
