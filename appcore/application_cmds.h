#pragma once
// One-shot interface commands of the application services: the map style, the traffic
// recalculation and the removal of another command. Each runs once on the interface thread
// and removes itself from the command handler at the end of its Do.
#include <string>

#include "extcomp/gui/core/gui_command.h"

// The main object's traffic recalculation job, as the command below starts it; installed in
// ServiceSlot<ITmcRecalculationStarter> by the main object. Without one nothing starts.
class ITmcRecalculationStarter {
public:
    virtual ~ITmcRecalculationStarter() = default;
    virtual void StartTmcRecalculation() = 0;
};

class CApplyMapStyleCmd : public CGUICommand {
public:
    // Empty: the style stored as "/Settings/MapStyles/CurrentMapStyle" of the user settings.
    explicit CApplyMapStyleCmd(std::wstring style) : CGUICommand(0), m_style(std::move(style)) {}
    // Sets the style on the core's map control (none when it is empty) and asks for a redraw.
    void Do() override;

private:
    std::wstring m_style;
};

class CStartTmcRecalculationCmd : public CGUICommand {
public:
    CStartTmcRecalculationCmd() : CGUICommand(0) {}
    void Do() override;
};

class CRemoveCommandCmd : public CGUICommand {
public:
    // The command is removed from the handler when this one runs (see RemoveCommand).
    explicit CRemoveCommandCmd(CGUICommand* command) : CGUICommand(0), m_command(command) {}
    void Do() override;

private:
    CGUICommand* m_command;
};
