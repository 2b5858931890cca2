#pragma once
// The map mode commands: the change to a map mode (panel, roll-menu buttons, filler set and
// the navigation side's view mode), the mode to return to when the toolbox closes, and the
// return to a wanted mode when the history steps back to the map dialog. All built in code,
// posted once; interface thread only.
//
// Every toolbox action blocks input and the mode change ends that block, so each path that
// ends without a mode change (a failure, a "none" row of the toolbox table) posts the input
// unblock itself.
#include <cstdint>
#include <functional>

#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command.h"

class CNavMapModeChangeCommand : public CGUICommand {
public:
    explicit CNavMapModeChangeCommand(int32_t mode);
    void Do() override;

    int32_t GetMode() const { return m_mode; }

    // The scrolling mode's filler for the map control (object 160), with its own scroll
    // position formatter: the fillers' library builds it through this slot, which
    // InstallMapCommandBuilders fills. Without one the scrolling mode posts no filler.
    using ScrollingFillerBuilder = std::function<CGUICommand*(ui::ObjectId objectId)>;
    static void SetScrollingFillerBuilder(ScrollingFillerBuilder builder);

protected:
    void AdjustView();
    void AdjustCommonControls();
    void HandleCmds();

private:
    int32_t m_mode;
};

class CNavMapModeChangeInitByClosingToolboxCmd : public CGUICommand {
public:
    CNavMapModeChangeInitByClosingToolboxCmd();
    void Do() override;
};

class CNavMapModeSwitchFromDiaCmd : public CGUICommand {
public:
    explicit CNavMapModeSwitchFromDiaCmd(int32_t mode);
    // Removes itself from the handler on every path.
    void Do() override;

    int32_t GetMode() const { return m_mode; }

protected:
    void RealizeModeChange_P();

private:
    int32_t m_mode;
};
