#pragma once
// The base of navigation management's commands. The interface allocates a command, posts it
// (or installs it on a button) and the command handler runs Do on the interface thread. Do
// runs the command's work and then, on every path out of it (early returns and exceptions
// included), hands the command back to the handler for deletion, unless a button owns it:
// the button posts it again on each click and removes it itself.
#include "extcomp/gui/core/gui_command.h"

class CNavCommand : public CGUICommand {
public:
    enum class Owner {
        kQueue,  // removed after each run
        kButton, // stays registered; the button removes it when given another
    };

    // Priority 0, as every command of navigation management. The follow-up (may be null) is
    // the handler's, never this command's: it is posted after the work returns, as the last
    // action, and never deleted here.
    explicit CNavCommand(CGUICommand* followUp = nullptr, Owner owner = Owner::kQueue);

    void Do() final;

    CGUICommand* GetFollowUp() const { return m_followUp; }
    bool IsButtonOwned() const { return m_owner == Owner::kButton; }

protected:
    // The command's work. A missing object (an empty holder) makes it return without work.
    virtual void Execute() = 0;

private:
    CGUICommand* m_followUp;
    Owner m_owner;
};
