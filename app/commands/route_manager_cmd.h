#pragma once
// The buttons of the route manager menu (command id 22 of the dialog streams): each value
// posts one command of navigation management's route plan. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

class CNavHandleRouteManagerCmd : public CGUICommand {
public:
    // The stream form: value -1, which does nothing.
    CNavHandleRouteManagerCmd();
    explicit CNavHandleRouteManagerCmd(int32_t buttonValue);

    // Class version, button value.
    void ReadFromStream() override;
    // 0 home as start, 1 the route plan action, 2 the position as start, 3 delete the route,
    // 4 delete it and then load the stored route the list selected; any other value nothing.
    void Do() override;

    int32_t GetButtonValue() const { return m_buttonValue; }

private:
    int32_t m_buttonValue = -1;
};

// The streamed builders of the route manager, route planning sub menu, page stepping, setting
// option, contacts, dialer and target action options commands, and the route dialogs'
// switch-to classes. The fillers those commands build come through their own builder tables
// (GetRouteSwitchBuilders, GetPageAndOptionBuilders, GetToggleBuilders).
void InstallRouteCommandBuilders();
void UninstallRouteCommandBuilders();
