#pragma once
// The commands of the destination list dialogs (command ids 58, 47, 32 and 21 of the dialog
// streams): the refill of a dialog by its own filler, the deletion of one or all stored
// destinations, the deletion of the selected stored route and the address book entry's
// options. The storage work is navigation management's, on the search session's selection.
// Each Do reports and drops what goes wrong; commands posted before a failure stay posted.
// Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"

// Posts the filler of a list dialog (found by its object id) again.
class CNavExecSearchDiaFillerCmd : public CGUICommand {
public:
    CNavExecSearchDiaFillerCmd();
    CNavExecSearchDiaFillerCmd(int32_t dialogId, bool skip);
    // Class version, dialog object id, skip flag.
    void ReadFromStream() override;
    // Nothing with the skip flag; a missing dialog is reported.
    void Do() override;
    int32_t GetDialogId() const { return m_dialogId; }
    bool GetSkip() const { return m_skip; }

private:
    int32_t m_dialogId = 0;
    bool m_skip = false;
};

// Action 0 deletes the selected entry and refreshes the recent destinations (336), 1 clears
// the list and refreshes 336, 2 deletes the selected entry and refreshes the address book
// (137); which storage is touched is the search session's list kind. Any other action does
// nothing.
class CNavDeleteDestinationCmd : public CGUICommand {
public:
    CNavDeleteDestinationCmd();
    explicit CNavDeleteDestinationCmd(int32_t action);
    // Class version, action.
    void ReadFromStream() override;
    void Do() override;
    int32_t GetAction() const { return m_action; }

private:
    int32_t m_action = 0;
};

// Asks for the deletion of the selected stored route of the load-route dialog (479).
class CNavDeleteRouteCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kLoadRouteDialog = ui::OBJ_LOAD_ROUTE_ROOT;
    CNavDeleteRouteCmd();
    // Class version.
    void ReadFromStream() override;
    void Do() override;
};

// Option 0 stores the selected entry in the favourites and refreshes the address book (137);
// option 1 opens the voice command popup on it. The follow-up is kept but never posted.
class CNavAddressBookOptionsCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kAddressBook = ui::OBJ_ADDRESS_BOOK_ROOT;
    CNavAddressBookOptionsCmd();
    // The follow-up becomes this command's.
    CNavAddressBookOptionsCmd(int32_t option, CGUICommand* followUp);
    // Removes the follow-up from the command handler.
    ~CNavAddressBookOptionsCmd() override;
    CNavAddressBookOptionsCmd(const CNavAddressBookOptionsCmd&) = delete;
    CNavAddressBookOptionsCmd& operator=(const CNavAddressBookOptionsCmd&) = delete;
    // Class version, option, follow-up.
    void ReadFromStream() override;
    void Do() override;
    int32_t GetOption() const { return m_option; }
    CGUICommand* GetFollowUp() const { return m_followUp; }

private:
    int32_t m_option = 0;
    CGUICommand* m_followUp = nullptr; // owned through the command handler
};
