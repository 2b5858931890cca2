#pragma once
// Two commands of the search dialogs' buttons (command ids 59 and 53 of the dialog streams):
// the confirm button's check of the selected search result, which posts one of its two
// commands, and the back button, which first clears a list that shows results and only with
// every list empty runs its follow-up. Both live as long as their button and run on each
// click. Interface thread only.
#include <array>
#include <cstddef>
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

class CNavComplexList;

class CNavValidateIntermediateSearchResultStreamableCmd : public CGUICommand {
public:
    // The stream form: neither command.
    CNavValidateIntermediateSearchResultStreamableCmd();
    // Both commands become this command's (either may be none).
    CNavValidateIntermediateSearchResultStreamableCmd(CGUICommand* valid, CGUICommand* invalid);
    // Removes both commands from the command handler.
    ~CNavValidateIntermediateSearchResultStreamableCmd() override;
    CNavValidateIntermediateSearchResultStreamableCmd(const CNavValidateIntermediateSearchResultStreamableCmd&) =
        delete;
    CNavValidateIntermediateSearchResultStreamableCmd&
    operator=(const CNavValidateIntermediateSearchResultStreamableCmd&) = delete;

    // Class version, the valid command, the invalid command.
    void ReadFromStream() override;
    // Posts navigation management's check with both commands, which stay here for the next
    // confirmation.
    void Do() override;

    CGUICommand* GetValidCommand() const { return m_valid; }
    CGUICommand* GetInvalidCommand() const { return m_invalid; }

private:
    CGUICommand* m_valid = nullptr;   // owned through the command handler
    CGUICommand* m_invalid = nullptr; // owned through the command handler
};

class CNavSearchDialogBackButtonCmd : public CGUICommand {
public:
    static constexpr int kListCount = 4;

    // The stream form: no lists, no follow-up.
    CNavSearchDialogBackButtonCmd();
    // List ids (0: none) and the follow-up, which becomes this command's.
    CNavSearchDialogBackButtonCmd(int32_t list1, int32_t list2, int32_t list3, int32_t list4, CGUICommand* followUp);
    // Removes the follow-up from the command handler.
    ~CNavSearchDialogBackButtonCmd() override;
    CNavSearchDialogBackButtonCmd(const CNavSearchDialogBackButtonCmd&) = delete;
    CNavSearchDialogBackButtonCmd& operator=(const CNavSearchDialogBackButtonCmd&) = delete;

    // Class version, the four list ids, the follow-up.
    void ReadFromStream() override;
    // The first list in order that shows results is cleared (its search stopped); with none,
    // the follow-up is posted. A list id naming no complex list is reported and nothing else
    // happens.
    void Do() override;

    int32_t GetListId(int index) const { return m_listIds[static_cast<std::size_t>(index)]; }
    CGUICommand* GetFollowUp() const { return m_followUp; }

private:
    std::array<int32_t, kListCount> m_listIds{};
    CGUICommand* m_followUp = nullptr; // owned through the command handler
    // Resolved once; the lists live with the dialog that holds this command's button.
    std::array<CNavComplexList*, kListCount> m_lists{};
};
