#pragma once
// The command a result list box of the address entry (the places of a house number or the
// candidates of a crossing) is given: on a choice it selects the chosen line, makes it the
// target and refreshes the search dialog; on a cancel it gives the selection before the list
// back. Either way the list's search goes.
#include <cstdint>

#include "appcore/list_choice_command.h"
#include "poi/result_item.h"

class ResultChoiceCommand : public CListChoiceCommand {
public:
    // The selection before the list, given back on a cancel.
    explicit ResultChoiceCommand(const ResultItemPtr& previousSelection);
    ~ResultChoiceCommand() override;

    // Posts the follow-ups and removes this command from the handler, as its last step.
    void Do() override;

private:
    ResultItemPtr m_chain;
};

namespace navmgmt {

// The result lists' command (IResultChoiceCommandFactory) and the wait animation the nested
// search models play (ISearchWaitAnimation): object 379 through the interface frame.
void InstallResultChoiceServices();

} // namespace navmgmt
