#pragma once
// The commands a requester's buttons post. A click tells the requester's destructor command
// which answer was chosen and posts the close animation; when the popup has closed, the
// destructor command posts the chosen answer and deletes the popup. The list box's entry
// buttons also hand the chosen result to the list-box answer. Built only by the requesters
// and the list-box filler; the requesters' buttons own them. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

class CListChoiceCommand;

// The requester's destructor command as its reporting commands reach it; the GUI commands
// above this library implement it.
class IDestructorCommand {
public:
    // The answer to post once the popup has closed.
    virtual void SetChosenCommand(CGUICommand* command) = 0;

protected:
    ~IDestructorCommand() = default;
};

class CUserActionReportingCommand : public CGUICommand {
public:
    // Priority 0. None of the three is owned; each may be none.
    CUserActionReportingCommand(IDestructorCommand* destructor, CGUICommand* reported, CGUICommand* closeAnimation);

    // The destructor command learns the reported command as the chosen one; the close
    // animation is posted.
    void Do() override;

    // The requester makes its commands after the reporting command of its button.
    void SetDestructorCommand(IDestructorCommand* destructor) { m_destructor = destructor; }
    void SetCloseAnimationCommand(CGUICommand* closeAnimation) { m_closeAnimation = closeAnimation; }
    IDestructorCommand* GetDestructorCommand() const { return m_destructor; }
    CGUICommand* GetReportedCommand() const { return m_reported; }
    CGUICommand* GetCloseAnimationCommand() const { return m_closeAnimation; }

protected:
    // The shared part of Do, without its own catch.
    void Report();

private:
    CGUICommand* m_reported;          // the answer; not owned
    IDestructorCommand* m_destructor; // not owned
    CGUICommand* m_closeAnimation;    // not owned
};

// The command of one entry button of a list box: reports the entry's result handle to the
// list-box answer.
class CListBoxEntryReportingCommand : public CUserActionReportingCommand {
public:
    // The requester's: reports to the answer, with no destructor or close animation yet,
    // handle 0 and the chosen flag cleared.
    explicit CListBoxEntryReportingCommand(CListChoiceCommand* answer);
    // A new registered command with the prototype's three commands, handle and flag.
    CListBoxEntryReportingCommand(const CListBoxEntryReportingCommand& prototype);
    CListBoxEntryReportingCommand& operator=(const CListBoxEntryReportingCommand&) = delete;

    void SetEntry(uint32_t handle, bool chosen)
    {
        m_handle = handle;
        m_chosen = chosen;
    }
    uint32_t GetHandle() const { return m_handle; }
    bool IsChosen() const { return m_chosen; }
    CListChoiceCommand* GetAnswer() const { return m_answer; }

    // The reporting command's Do, then the answer learns the handle and the chosen flag, and
    // the current search is stopped.
    void Do() override;

private:
    CListChoiceCommand* m_answer; // the reported command, typed; not owned
    uint32_t m_handle = 0;
    bool m_chosen = false;
};
