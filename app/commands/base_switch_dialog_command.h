#pragma once
// The base of every switch-to command (CNavSwitchTo...Command): its Do replaces the dialog on
// screen by the target dialog and moves the demo player (object 588) along; the derived Do
// then sets the new dialog up inside the common frame (RunSwitchTo). Built in code only, by
// the switch dialog command (switch_dialog_command.h), and posted once. Interface thread only.
//
//   void CNavSwitchToFooCommand::Do()
//   {
//       RunSwitchTo("CNavSwitchToFooCommand", [&] { ... the dialog's own set-up ... },
//                   [&] { ... a failure's own follow-ups, after the unblock ... });
//   }
#include <cstdint>
#include <functional>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"

class CNavBaseSwitchDialogCommand : public CGUICommand {
public:
    static constexpr ui::ObjectId kDemoPlayerId = ui::OBJ_DEMO_PLAYER;
    static constexpr ui::ObjectId kBusyAnimationId = ui::OBJ_BUSY_ANIMATION_ROOT;

    // The stream form: source -1, target -1, parent 0.
    CNavBaseSwitchDialogCommand();
    CNavBaseSwitchDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog, ui::ObjectId parentId);

    // Class version, source dialog, target dialog, parent object id.
    void ReadFromStream() override;
    // The switch itself (see the .cpp); every failure is reported and thrown to the caller.
    void Do() override;

    ui::DialogId GetSourceDialog() const { return m_sourceDialog; }
    ui::ObjectId GetParentId() const { return m_parentId; }
    ui::DialogId GetTargetDialog() const { return m_targetDialog; }

protected:
    // The common frame of a switch-to Do: the busy animation, this Do, the set-up, then the
    // animation stopped. A failure anywhere is dropped (reported where it was thrown; anything
    // else under "<className>::Do: Caught an exception.\n"), the animation is stopped and one
    // input unblock posted, since the new dialog's main filler that would release the switch's
    // input block never comes; then the failure's own follow-ups run.
    void RunSwitchTo(const char* className, const std::function<void()>& setUp,
                     const std::function<void()>& onFailure = {});

private:
    ui::DialogId m_sourceDialog = ui::kNoDialog; // -1: nothing to remove
    ui::ObjectId m_parentId{};                   // the composite the new dialog is hung under
    ui::DialogId m_targetDialog = ui::kNoDialog;
};

// Start and stop the picture animation of object 379 when it exists. The stop ends it at once
// and waits in 1 ms steps (plat::Sleep) until its thread no longer runs.
void StartBusyAnimation();
void StopBusyAnimation();
