#include "navmgmt/search/result_choice_command.h"

#include <memory>

#include "appcore/dialog_history.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "poi/address_search_models.h"

namespace {

int32_t CurrentDialogHandle()
{
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    return navmgmt::GetDialogObjectHandle(history ? history->GetCurrentIndex() : 0);
}

class ResultChoiceFactory : public IResultChoiceCommandFactory {
public:
    CGUICommand* Create(const ResultItemPtr& previousSelection) override
    {
        return new ResultChoiceCommand(previousSelection);
    }
};

class WaitAnimation : public ISearchWaitAnimation {
public:
    bool StartAnimation() override
    {
        // An interface without the animation object only goes without the animation.
        CGUI* root = CGUI::GetInstance();
        if (!root || !root->GetObjectByID(navmgmt::kWaitAnimationObject))
            return false;
        navmgmt::StartWaitAnimation(true);
        return true;
    }
    void StopAnimation() override { navmgmt::StopWaitAnimation(); }
};

} // namespace

ResultChoiceCommand::ResultChoiceCommand(const ResultItemPtr& previousSelection) : m_chain(previousSelection) {}

ResultChoiceCommand::~ResultChoiceCommand() = default;

void ResultChoiceCommand::Do()
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (!handler)
        return;
    const int32_t value = GetValue();
    if (IsChosen() && value == 0) {
        handler->RemoveCommand(this);
        return;
    }
    if (IsChosen()) {
        handler->AddCommand(new CSetSelectedIndexCmd(value));
        handler->AddCommand(new CSelectSearchResultCmd);
        handler->AddCommand(new CSetSelectedResultAsTargetCmd);
    } else if (const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance()) {
        manager->SetSelectedResult(m_chain);
    }
    // The frame posts the search dialog's filler command behind those above.
    navmgmt::RefillSearchDialog(CurrentDialogHandle(), 0);
    // The value is the popup's line handle, passed on bit for bit.
    handler->AddCommand(new CRemoveSearchCmd(static_cast<uint32_t>(value)));
    // The handler deletes it once Do returns: nothing of it is touched after this line.
    handler->RemoveCommand(this);
}

namespace navmgmt {

void InstallResultChoiceServices()
{
    ServiceSlot<IResultChoiceCommandFactory>::InstallObject(std::make_shared<ResultChoiceFactory>());
    ServiceSlot<ISearchWaitAnimation>::InstallObject(std::make_shared<WaitAnimation>());
}

} // namespace navmgmt
