/*
 * Builds a list-box popup and the command chain that closes it. The popup button's prototype
 * command knows a close animation and a destructor command; the animation posts the destructor
 * command, which posts the chosen answer, ends the filler's subscription and deletes the popup.
 * The shared log keeps the results readable after the handler has deleted the commands.
 */
#include "app/fillers/tests/support/list_box_kit.h"

#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

void StandInDestructorCommand::Do()
{
    ++log->destructorRuns;
    CGUICommandHandler& handler = *CGUICommandHandler::GetInstance();
    // Stays false when nothing was chosen, so a test can tell a cancelled list box from an
    // answered one.
    log->chosenWasAnswer = chosen && chosen == answer;
    if (chosen)
        handler.AddCommand(chosen);
    // The filler goes before its popup, so no later result reaches the deleted list.
    if (filler)
        filler->EndSubscription();
    // Both pointers are cleared once their targets are finished with, so this command keeps no
    // reference to the deleted popup.
    filler = nullptr;
    delete popup;
    popup = nullptr;
    // The chosen answer is deleted after its run.
    handler.RemoveCommand(answer);
    // Comes last, as the command gives itself up here and uses none of its members afterwards.
    handler.RemoveCommand(this);
}

void StandInCloseAnimation::Do()
{
    CGUICommandHandler& handler = *CGUICommandHandler::GetInstance();
    handler.AddCommand(followUp);
    handler.RemoveCommand(this);
}

ListBoxKit::ListBoxKit(FillerTestKit& kit) : kit(kit)
{
    SetControlTextProperties();
    // Creation order under the popup fixes the child indexes. List fetches index 2, so the title
    // and the button must stay ahead of the scrollable list.
    popup = new CGUICompositeObject(0, 0, Px(320), Px(240), kit.Root(), kPopupId);
    kit.AddObject(621, popup); // the title
    auto* button = new CNavGenericButton(0, Px(200), 0, 0, Px(80), Px(30), CTextString("OK"), CTextString(""),
                                         {.parent = popup, .id = 622});
    new CNavScrollableList(0, Px(30), Px(300), Px(160), 0, popup, nullptr, {.repeatInterval = 100});
    auto* templates = new CGUICompositeObject(0, 0, Px(300), Px(40), popup, 623);
    // Each template has its own id and width so that tests can tell them apart: i = 2 gives id 903
    // and 103 pixels.
    for (int32_t i = 0; i < 4; ++i)
        new CNavGenericButton(0, 0, 0, 0, Px(101 + i), Px(40), CTextString("T"), CTextString("t"),
                              {.parent = templates, .id = kTemplateIds[i]});
    templates->SetInvisibleRecursively(true, true);

    // Built from the end of the chain backwards, since each command takes the one it leads to: the
    // answer first, then the destructor command, then the animation that posts it.
    answer = new RecordingAnswer(log);
    prototype = new CListBoxEntryReportingCommand(answer);
    button->SetCommand(prototype);
    destructor = new StandInDestructorCommand(popup, answer, log);
    closeAnimation = new StandInCloseAnimation(destructor);
    prototype->SetDestructorCommand(destructor);
    prototype->SetCloseAnimationCommand(closeAnimation);
}

CListBoxFillerCmd* ListBoxKit::MakeFiller(std::unique_ptr<BaseComplexListFormatter> formatter)
{
    auto* filler = new CListBoxFillerCmd(popup, std::move(formatter), prototype);
    // The destructor command holds one filler, so a second call makes it end the newer filler's
    // subscription only.
    destructor->filler = filler;
    return filler;
}

CNavScrollableList* ListBoxKit::List() const
{
    return popup ? dynamic_cast<CNavScrollableList*>(popup->GetObjectByIndex(2)) : nullptr;
}

CNavGenericButton* ListBoxKit::Entry(int32_t index) const
{
    CNavScrollableList* list = List();
    return list ? dynamic_cast<CNavGenericButton*>(list->GetEntry(index)) : nullptr;
}

std::vector<int32_t> ListBoxKit::EntryTemplates() const
{
    // Entries are identified by the ids set on the templates: {901, 903} means template 0 followed
    // by template 2. Without a list the result is empty.
    std::vector<int32_t> ids;
    CNavScrollableList* list = List();
    for (int32_t i = 0; list && i < list->GetEntryCount(); ++i)
        ids.push_back(list->GetEntry(i)->GetID());
    return ids;
}
