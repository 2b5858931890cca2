#pragma once
// The one command through which the interface changes dialogs (command id 6 of the dialog
// streams; built in code by the start-up, fillers, popup handlers, the dialog history and
// navigation management through switch_dialog_builders.h). Its Do blocks input, then hands
// the switch to the dialog history or builds the switch-to command of the target dialog from
// the table below and posts it, with the follow-up after it. Interface thread only.
//
// Target dialog table: each row names its switch-to class (CNavBaseSwitchDialogCommand's
// derived ones); the class's own library registers its builder under that name
// (RegisterSwitchToClass). A row whose class is not registered is an unknown target.
#include <cstdint>
#include <functional>

#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command.h"

class CNavBaseSwitchDialogCommand;

class CNavSwitchDialogCommand : public CGUICommand {
public:
    // The stream form: source -1, target -1, trigger 0, no follow-up, check flag set.
    CNavSwitchDialogCommand();
    // The follow-up stays the command handler's (it is registered there); it is only posted.
    CNavSwitchDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog, ui::ObjectId triggerId,
                            CGUICommand* followUp, bool check);

    // Class version, source dialog, target dialog, trigger object id, the nested follow-up.
    void ReadFromStream() override;
    void Do() override;

    ui::DialogId GetSourceDialog() const { return m_sourceDialog; }
    ui::ObjectId GetTriggerId() const { return m_triggerId; }
    ui::DialogId GetTargetDialog() const { return m_targetDialog; }
    bool GetCheck() const { return m_check; }
    CGUICommand* GetFollowUp() const { return m_followUp; }

protected:
    // The dialog history's part: a back button steps back and posts the follow-up; any other
    // trigger pushes an entry (target, trigger), whose switch then comes from the history.
    // A step the history refuses posts the input unblock, since no switch will release it.
    virtual void PushHistory();

private:
    ui::DialogId m_sourceDialog = ui::kNoDialog;
    ui::ObjectId m_triggerId{};
    ui::DialogId m_targetDialog = ui::kNoDialog;
    bool m_check = true;
    CGUICommand* m_followUp = nullptr; // not owned
};

// One row of the target dialog table.
struct SwitchTarget {
    ui::DialogId dialog;
    const char* className;
    bool takesTrigger; // the class reacts to the button that started the switch
};

// The row of the target dialog, or none.
const SwitchTarget* FindSwitchTarget(ui::DialogId dialog);

// (source dialog, target dialog, parent object id, trigger object id; 0 for a class that
// takes none): a new, unposted switch-to command.
using SwitchToBuilder =
    std::function<CNavBaseSwitchDialogCommand*(ui::DialogId, ui::DialogId, ui::ObjectId, ui::ObjectId)>;
// Registers the builder of a switch-to class by its name; an empty builder withdraws it.
void RegisterSwitchToClass(const char* className, SwitchToBuilder builder);
// The switch-to command of a target whose row's class is registered, else none.
CNavBaseSwitchDialogCommand* BuildSwitchToCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog,
                                                  ui::ObjectId parentId, ui::ObjectId triggerId);
