#pragma once
// The map screen's options menu (command id 17): each entry opens a popup over the map dialog
// (150, fade rectangle 2), posts a filler or a navigation command, or opens the navigation
// options roll menu, 215 while guidance runs, else 318. The volume bar's two actions (command
// id 40): restart its auto-close countdown, or close it with the user settings saved when a
// volume or mute change left them unsaved. Both finished after one Do; interface thread only.
//
// The add-ons popup's filler, the GPS popup's handler and the logbook's opening live in
// commands and fillers that land apart from these; they are reached through the slots of
// CMapOptionsBuilders, which the program installs. An entry whose slot is empty is reported.
#include <cstdint>

#include "app/builders.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

struct CMapOptionsBuilders {
    // (target object): the add-ons popup's list filler (CAddOnsPopupFillerCmd), with its own
    // CAddOnListFormatter.
    CBuilder<CGUICommand*(ui::ObjectId)> addOnsPopupFillerCmd{"CAddOnsPopupFillerCmd"};
    // (button, fade rectangle id): the GPS popup's handler as code builds it.
    CBuilder<CGUICommand*(int32_t, ui::ObjectId)> navHandleGPSPopupCmd{"CNavHandleGPSPopupCmd"};
    // (popup kind): the logbook's opening as code builds it, removing itself after its Do.
    CBuilder<CGUICommand*(int32_t)> navOpenLogbookCmd{"CNavOpenLogbookCmd"};
};

// The process's slots.
CMapOptionsBuilders& GetMapOptionsBuilders();

class CNavHandleMapOptionsCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kParentId = ui::OBJ_MAP_ROOT;
    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;
    static constexpr ui::ObjectId kCloseOptionsButtonId = ui::OBJ_NAVIGATION_OPTIONS_CLOSE_BUTTON;
    static constexpr ui::ObjectId kOpenOptionsButtonId = ui::OBJ_NAVIGATION_OPTIONS_BUTTON;
    static constexpr ui::ObjectId kOptionsFadeRectangleId = ui::OBJ_NAVIGATION_OPTIONS_FADE;
    static constexpr ui::ObjectId kGuidanceOptionsMenu = ui::OBJ_MAP_OPTIONS_MENU;
    static constexpr ui::ObjectId kOptionsMenu = ui::OBJ_NAVIGATION_OPTIONS_MENU;
    enum Button : int32_t {
        kAddOns = 0,
        kGps = 1,
        kLogbook = 2,
        kSimulation = 3,
        kStoreRoute = 4,
        kSavePosition = 5,
        kRoutePlanning = 6,
        kNavigationOptions = 7,
        kRouteList = 8,
        kSettings = 9
    };

    // The stream form: value 0 until read.
    CNavHandleMapOptionsCmd();
    explicit CNavHandleMapOptionsCmd(int32_t button);
    // Class version, button value.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }

protected:
    // Executes once the load of the popup dialog under the map dialog, the follow-up (taken
    // over) posted once the popup is open.
    void LoadOptionPopup(ui::DialogId dialog, bool loadKeyboard, CGUICommand* followUp);

private:
    void OpenNavigationOptions();

    int32_t m_button = 0;
};

class CNavAdjustVolumeBarCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kCountdownId = ui::OBJ_VOLUME_COUNTDOWN;
    static constexpr ui::ObjectId kCloseButtonId = ui::OBJ_VOLUME_BAR_CLOSE;
    static constexpr ui::ObjectId kVolumeBarId = ui::OBJ_VOLUME_BAR;
    enum Action : int32_t { kRestartCountdown = 3, kSaveAndClose = 4 };

    // The stream form: no action until read.
    CNavAdjustVolumeBarCmd();
    explicit CNavAdjustVolumeBarCmd(int32_t action);
    // Class version, action.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetAction() const { return m_action; }

private:
    int32_t m_action = 0;
};

// The stream slots of ids 11, 17 and 40 and the map switch's options command. Called by the
// program at start; tests call it and the uninstall.
void InstallMapOptionsCommandBuilders();
void UninstallMapOptionsCommandBuilders();
