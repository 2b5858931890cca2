#pragma once
// The navigation views of the map screen and the keys of an external navigation controller:
// CNaviControllerKeyCommand (command id 39) cycles the views and changes the volume in the
// navigation mode and moves the map in the scrolling mode; CNavNavigationViewsSwitchCommand
// shows one view. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

class CNaviControllerKeyCommand : public CGUICommand {
public:
    // The stream form: key 0 until read.
    CNaviControllerKeyCommand();
    explicit CNaviControllerKeyCommand(int32_t key);
    // Class version, key.
    void ReadFromStream() override;
    void Do() override;
    int32_t GetKey() const { return m_key; }
    // The cycle 0 -> 1 -> 2 -> 3 -> 4 -> 0 one step back or forward; an unknown view gives 0.
    static int32_t CycledView(int32_t view, bool forward);

protected:
    // Changes to the view only while a route is active.
    void SwitchViewsWithKeys(int32_t view);

private:
    int32_t m_key = 0;
};

class CNavNavigationViewsSwitchCommand : public CGUICommand {
public:
    explicit CNavNavigationViewsSwitchCommand(int32_t view);
    void Do() override;
    int32_t GetView() const { return m_view; }

private:
    int32_t m_view;
};
