/*
 * Forwards calls from navigation management to whichever requester, frame or map dialog is
 * installed in its ServiceSlot. Each function looks its service up afresh and holds the pointer
 * for that one call, so nothing is kept here between calls. With an empty slot the void functions
 * return silently, and a caller cannot tell from them whether anything was shown or posted.
 */
#include "navmgmt/frame/interface_services.h"

#include <utility>

#include "base/service_slot.h"
#include "navmgmt/frame/nav_formatter.h"
#include "poi/search_result_model.h"

namespace navmgmt {

void ShowMessage(const CTextString& first, int32_t iconKind, const CTextString& second, CGUICommand* command,
                 INavRequesters::Flags flags)
{
    if (const auto requesters = ServiceSlot<INavRequesters>::Get())
        requesters->ShowMessage(first, iconKind, second, command, flags);
}

void ShowQuestion(const CTextString& message, int32_t iconKind, const CTextString& textA, CGUICommand* commandA,
                  const CTextString& textB, CGUICommand* commandB, INavRequesters::Flags flags)
{
    if (const auto requesters = ServiceSlot<INavRequesters>::Get())
        requesters->ShowQuestion(message, iconKind, textA, commandA, textB, commandB, flags);
}

void ShowList(const CTextString& title, const CTextString& text, const CTextString& third, CGUICommand* resultCommand,
              std::unique_ptr<CNavFormatter> formatter, std::unique_ptr<CSearchResultModel> model)
{
    // Being by-value parameters, the formatter and the model have left the caller before this
    // test, so the caller's pointers are empty afterwards whether or not a popup service exists.
    // The result command is a plain pointer: with an empty slot it is neither run nor deleted, and
    // no cancellation arrives through it.
    if (const auto requesters = ServiceSlot<INavRequesters>::Get())
        requesters->ShowList(title, text, third, resultCommand, std::move(formatter), std::move(model));
}

void RefillSearchDialog(int32_t dialogObjectHandle, int32_t value)
{
    if (const auto frame = ServiceSlot<INavInterfaceFrame>::Get())
        frame->RefillSearchDialog(dialogObjectHandle, value);
}

int32_t GetTargetID(CGUICommand* filler)
{
    const auto frame = ServiceSlot<INavInterfaceFrame>::Get();
    // The 0 of a missing frame looks the same as the 0 for a command that is no filler.
    return frame ? frame->GetTargetID(filler) : 0;
}

int32_t GetDialogObjectHandle(int32_t dialog)
{
    const auto frame = ServiceSlot<INavInterfaceFrame>::Get();
    return frame ? frame->GetDialogObjectHandle(dialog) : 0;
}

void StartWaitAnimation(bool restart)
{
    if (const auto frame = ServiceSlot<INavInterfaceFrame>::Get())
        frame->StartWaitAnimation(restart);
}

void StopWaitAnimation()
{
    if (const auto frame = ServiceSlot<INavInterfaceFrame>::Get())
        frame->StopWaitAnimation();
}

CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp, bool check)
{
    const auto frame = ServiceSlot<INavInterfaceFrame>::Get();
    // Null can mean an empty slot or a frame that keeps the default implementation. In both cases
    // the follow-up has not been taken over, so the caller still has to deal with it.
    return frame ? frame->MakeSwitchDialogCommand(from, to, focus, followUp, check) : nullptr;
}

void PostMapModeSwitch(int32_t mode)
{
    if (const auto map = ServiceSlot<INavMapDialog>::Get())
        map->PostMapModeSwitch(mode);
}

void SetPendingMapCommand(CGUICommand* command)
{
    // Without a map dialog the command is not remembered, so a dialog installed later does not run
    // it.
    if (const auto map = ServiceSlot<INavMapDialog>::Get())
        map->SetPendingMapCommand(command);
}

void ShowWaitForGps(const CTextString& message, const CTextString& button, CGUICommand* switchCommand,
                    const CTextString& secondButton, CGUICommand* secondCommand)
{
    if (const auto map = ServiceSlot<INavMapDialog>::Get())
        map->ShowWaitForGps(message, button, switchCommand, secondButton, secondCommand);
}

} // namespace navmgmt
