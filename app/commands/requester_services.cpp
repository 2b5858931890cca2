/*
 * Turns a request for a message, a question or a list into a requester command and hands it to
 * Post; no popup is loaded here. The message and question forms differ only in their second button
 * and focus, while the list form first checks that its answer and formatter have the types a list
 * box needs.
 */
#include "app/commands/requester_services.h"

#include "app/commands/requester.h"
#include "app/commands/setting_requesters.h"
#include "appcore/list_choice_command.h"
#include "appcore/post_command.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/complex_list_formatter.h"
#include "poi/search_result_model.h"

namespace {

using appcore::Post;

} // namespace

void CRequesterService::ShowMessage(const CTextString& message, int32_t icon, const CTextString& label,
                                    CGUICommand* command, Flags flags)
{
    // The flags go by position: values 1, 0, 1 give a fading, unscrollable, one-shot box, whose
    // answer is not kept for another showing.
    const bool fade = flags.values[0] != 0, scrollable = flags.values[1] != 0, oneShot = flags.values[2] != 0;
    Post(new CMessageBoxRequester(message, icon, label, command,
                                  {.fade = fade, .scrollable = scrollable, .oneShot = oneShot}));
}

void CRequesterService::ShowQuestion(const CTextString& message, int32_t icon, const CTextString& labelA,
                                     CGUICommand* commandA, const CTextString& labelB, CGUICommand* commandB,
                                     Flags flags)
{
    const bool fade = flags.values[0] != 0, scrollable = flags.values[1] != 0, oneShot = flags.values[2] != 0;
    auto* box = new CMessageBoxRequester(message, icon, labelA, commandA, labelB, commandB,
                                         {.fade = fade, .scrollable = scrollable, .oneShot = oneShot});
    // Label A is the left button and B the right, so the second answer's focus is the right
    // button's; it is set before the box is handed over.
    if (flags.focusSecond)
        box->FocusRightButton();
    Post(box);
}

void CRequesterService::ShowList(const CTextString& title, const CTextString& button, const CTextString& /*third*/,
                                 CGUICommand* answer, std::unique_ptr<CNavFormatter> formatter,
                                 std::unique_ptr<CSearchResultModel> model)
{
    auto* choice = dynamic_cast<CListChoiceCommand*>(answer);
    auto* list = dynamic_cast<BaseComplexListFormatter*>(formatter.get());
    // A null argument fails its cast too. Until here the smart pointers still own the formatter
    // and model, so this early return frees both; the answer is a raw pointer and has to be
    // removed through the handler.
    if (!choice || !list) {
        CGUITrace::ReportError("ERROR: ", "CRequesterService::ShowList: The answer or the formatter does not suit a "
                                          "list box.\n");
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); handler && answer)
            handler->RemoveCommand(answer);
        return;
    }
    (void)formatter.release();
    // Ownership moves to the cast pointer below, leaving a single owner.
    const bool fade = true, buttonEnabled = true;
    Post(new CListBoxRequester(title, button, nullptr, choice, std::unique_ptr<BaseComplexListFormatter>(list),
                               std::move(model), fade, buttonEnabled));
}
