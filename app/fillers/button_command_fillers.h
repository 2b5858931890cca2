#pragma once
// The fillers that choose a button's command from the destination selection state: the enter
// destination buttons (77, 76, 26, 221) and the exit button (25). Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "navmgmt/info/selection_state_formatters.h"

class CGUIButton;

// Gives the button the first prepared command when flag 0 of the record is set, the second
// otherwise, and removes the other from the command handler. Both prepared commands are
// registered by their creators and held until a run hands them over; whatever a run did not
// hand over (a missing button, no record) is removed when the filler goes, so no run leaves
// a command registered for good.
class CEnterDestinationButtonFillerCmd : public CFillerCmdOf<TargetSelectionData> {
public:
    CEnterDestinationButtonFillerCmd(ui::ObjectId targetId, CGUICommand* whenSet, CGUICommand* whenClear,
                                     std::unique_ptr<IFillerDataSource<TargetSelectionData>> formatter);
    CEnterDestinationButtonFillerCmd(ui::ObjectId targetId, CGUICommand* whenSet, CGUICommand* whenClear,
                                     std::unique_ptr<CTargetSelectionFormatter> formatter);
    ~CEnterDestinationButtonFillerCmd() override;
    void Do() override;

private:
    CGUICommand* m_whenSet;   // owned until handed to the button
    CGUICommand* m_whenClear; // likewise
};

// With flag 10 of the record (exit behaviour 2) the exit button suspends the device; otherwise
// it keeps the command of its dialog file.
class CExitApplicationButtonFillerCmd : public CFillerCmdOf<TargetSelectionData> {
public:
    static constexpr int32_t kExitFlag = 10;

    CExitApplicationButtonFillerCmd(ui::ObjectId targetId,
                                    std::unique_ptr<IFillerDataSource<TargetSelectionData>> formatter);
    CExitApplicationButtonFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTargetSelectionFormatter> formatter);
    void Do() override;
};

// Fills the builders of CEnterDestinationButtonFillerCmd and CExitApplicationButtonFillerCmd;
// the builders make the CTargetSelectionFormatter the filler owns.
void InstallButtonCommandFillerBuilders();
