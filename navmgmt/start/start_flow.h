#pragma once
// The start flow: on the first activation of the start or target selection dialog in a run,
// the chain of checks and questions the user meets once (language, PIN, distance unit, the
// settings' write test, the map, the safety notice, the map age reminder), built from its
// end, each link posting the next when it is satisfied and the quit command when it fails;
// and the standing reactions to the battery level and to the device's resume. Interface
// thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "navmgmt/frame/nav_command.h"

class CDialogHistoryEntry;

// Passes when a new probe file can be made in the settings folder and the user settings file
// is not read-only; else message 792, whose button quits.
class CCheckSettingsWritableCmd : public CNavCommand {
public:
    CCheckSettingsWritableCmd(CGUICommand* followUp, CGUICommand* quitCommand)
        : m_followUp(followUp), m_quitCommand(quitCommand)
    {}

protected:
    void Execute() override;

private:
    CGUICommand* m_followUp;
    CGUICommand* m_quitCommand;
};

// Connects the device's listeners once the safety notice is accepted.
class CConnectHardwareListenersCmd : public CNavCommand {
public:
    explicit CConnectHardwareListenersCmd(CGUICommand* followUp) : CNavCommand(followUp) {}

protected:
    void Execute() override;
};

// Subscribed to the power state: the battery warning popup once per warned level. Stays
// registered for the hub.
class CPowerWarningCheckCmd : public CGUICommand {
public:
    CPowerWarningCheckCmd() : CGUICommand(0) {}
    void Do() override;
};

// Subscribed to the device's resume: a fixed TMC station is tuned again. Stays registered.
class CRetuneTmcOnResumeCmd : public CGUICommand {
public:
    CRetuneTmcOnResumeCmd() : CGUICommand(0) {}
    void Do() override;
};

namespace navmgmt {

// The start entries' activation hook: clears destination-reached on every activation, shows
// the target selection's map-dependent functions unless a Back step is made, and builds and
// runs the chain on the first activation of the run. Always true.
bool RunStartFlow(CDialogHistoryEntry& entry);
// Installs RunStartFlow as the start entries' hook.
void InstallStartFlow();
// For tests: the next activation is the run's first again.
void ResetStartFlowForTesting();

} // namespace navmgmt
