#pragma once
// Toggles: the options roll menu of a target action dialog (command id 51 of the dialog
// streams), the avoided or ignored state of one traffic message and the route information
// field of the map (both built in code). Interface thread only.
#include <cstdint>

#include "app/builders.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CNavToggleTargetActionOptionsCmd : public CGUICommand {
public:
    // The stream form: both ids 0.
    CNavToggleTargetActionOptionsCmd();
    CNavToggleTargetActionOptionsCmd(ui::ObjectId menuId, ui::ObjectId buttonId);

    // Class version, options menu id, button id.
    void ReadFromStream() override;
    // A fully closed menu opens; an open or moving one closes.
    void Do() override;
    ui::ObjectId GetMenuId() const { return m_menuId; }
    ui::ObjectId GetButtonId() const { return m_buttonId; }

private:
    ui::ObjectId m_menuId{};
    ui::ObjectId m_buttonId{};
};

class CNavToggleTMCMessageModeCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kTmcDialogId = ui::OBJ_TMC_ROOT;

    explicit CNavToggleTMCMessageModeCmd(int32_t messageId);
    // Toggles the message in the chosen list, then refills the traffic message dialog.
    void Do() override;

private:
    int32_t m_messageId;
};

class CNavToggleRouteInfoCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kArrivalFieldId = ui::OBJ_DRIVE_INFO_ARRIVAL;
    static constexpr ui::ObjectId kDurationFieldId = ui::OBJ_DRIVE_INFO_DURATION;
    static constexpr ui::ObjectId kDistanceFieldId = ui::OBJ_DRIVE_INFO_DISTANCE;
    enum Field : int32_t { kArrival = 0, kDuration = 1, kDistance = 2 };

    CNavToggleRouteInfoCmd();
    // Distance, then duration, then arrival time, by what is visible now.
    void Do() override;
    int32_t GetShownField() const { return m_shown; }

private:
    int32_t m_shown = kDistance;
};

struct CToggleBuilders {
    // (object id): the traffic message dialog filler with a new traffic message formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> tmcDialogFiller{"CTMCDialogFillerCmd"};
};
CToggleBuilders& GetToggleBuilders();

void InstallToggleCommandBuilders();
void UninstallToggleCommandBuilders();
