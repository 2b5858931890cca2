#pragma once
// The map screen's click commands: CNavClickedMapCtrlCommand (command id 13) for the controls
// on the map itself and CNavOpenMapPopupAdditionalCommand (id 12) for the buttons of the map
// screen's popups and menus. One integer selects the action; an unknown value does nothing
// and reports nothing. Finished after one Do; interface thread only.
//
// The fillers and handlers some actions build live in libraries that build them later; until
// then they are reached through the slots of CMapClickBuilders, which the program installs.
#include <cstdint>

#include "app/builders.h"
#include "extcomp/gui/core/gui_command.h"

struct CMapClickBuilders {
    // (target object): with its own target action formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> targetActionDlgFillerCmd{"CTargetActionDlgFillerCmd"};
    // (action): with its own GPS indicator formatter.
    CBuilder<CGUICommand*(int32_t)> checkGPSSignalFillerCmd{"CCheckGPSSignalFillerCmd"};
    // (page object, button, fade rectangle).
    CBuilder<CGUICommand*(int32_t, int32_t, ui::ObjectId)> navHandleSettingsPopupCmd{"CNavHandleSettingsPopupCmd"};
    // (target object): with its own single-click formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> singleClickDlgFillerCmd{"CSingleClickDlgFillerCmd"};
    // (target object, roll command, switch command taken over): with its own formatter.
    CBuilder<CGUICommand*(ui::ObjectId, CGUICommand*, CGUICommand*)> enterDestinationButtonFillerCmd{
        "CEnterDestinationButtonFillerCmd"};
    // (target object): with its own blocking distance formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> blockDlgFillerCmd{"CBlockDlgFillerCmd"};
    CBuilder<CGUICommand*()> navSelectorDescriptionCmd{"CNavSelectorDescriptionCmd"};
    // (target object): with its own send-position formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> mapSendPositionPopupFillerCmd{"CMapSendPositionPopupFillerCmd"};
    // The switch to the map dialog skips these while they are not installed, so the map
    // screen still comes up without them.
    // (button).
    CBuilder<CGUICommand*(int32_t)> navHandleMapOptionsCmd{"CNavHandleMapOptionsCmd"};
    // (target object): with their own add-on list and favourite add-on formatters.
    CBuilder<CGUICommand*(ui::ObjectId)> mapOptionsListExtAppButtonFillerCmd{"CMapOptionsListExtAppButtonFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId)> mapOptionsFavoriteExtAppButtonFillerCmd{
        "CMapOptionsFavoriteExtAppButtonFillerCmd"};
};

// The process's slots.
CMapClickBuilders& GetMapClickBuilders();

class CNavClickedMapCtrlCommand : public CGUICommand {
public:
    // The stream form: 13, no action, until read.
    CNavClickedMapCtrlCommand();
    explicit CNavClickedMapCtrlCommand(int32_t control);
    // Class version, control value.
    void ReadFromStream() override;
    void Do() override;
    int32_t GetControl() const { return m_control; }

private:
    int32_t m_control = 13;
};

class CNavOpenMapPopupAdditionalCommand : public CGUICommand {
public:
    // The stream form: 10, no action, until read.
    CNavOpenMapPopupAdditionalCommand();
    explicit CNavOpenMapPopupAdditionalCommand(int32_t button);
    // Class version, button value.
    void ReadFromStream() override;
    void Do() override;
    int32_t GetButton() const { return m_button; }

protected:
    void HandleCmds();

private:
    int32_t m_button = 10;
};
