#pragma once
// The list box of the list-box filler's tests: its popup built in code and stand-ins of the
// list-box requester's destructor command and close animation (the GUI commands build the real
// ones) with a recording list-box answer, wired as the requester wires them.
//
//   ListBoxKit box(kit);                         // popup under the root, prototype, stand-ins
//   auto* filler = box.MakeFiller(formatter);    // the requester's CListBoxFillerCmd
//   kit.Post(box.Entry(0)->GetCommand());        // what a click on the first entry posts
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/fillers/list_box_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/user_action_reporting_command.h"
#include "appcore/list_choice_command.h"
#include "navmgmt/search/complex_list_formatter.h"

class CNavGenericButton;
class CNavScrollableList;

// What the list box's answer and destructor command did; shared, since the handler deletes
// both after their runs.
struct ListBoxLog {
    std::vector<std::pair<int32_t, bool>> choices; // each SetChoice
    int answerRuns = 0;
    int destructorRuns = 0;
    bool chosenWasAnswer = false;
};

// The answer of a list box: records each choice and each run.
class RecordingAnswer : public CListChoiceCommand {
public:
    explicit RecordingAnswer(std::shared_ptr<ListBoxLog> log) : log(std::move(log)) {}
    void SetChoice(int32_t value, bool chosen) override
    {
        CListChoiceCommand::SetChoice(value, chosen);
        log->choices.push_back({value, chosen});
    }
    void Do() override { ++log->answerRuns; }
    std::shared_ptr<ListBoxLog> log;
};

// The requester's destructor command as the GUI commands will build it: posts the chosen
// answer, ends the filler's subscription, deletes the popup, removes the answer after its run
// and itself.
class StandInDestructorCommand : public CGUICommand, public IDestructorCommand {
public:
    StandInDestructorCommand(CGUICompositeObject* popup, CGUICommand* answer, std::shared_ptr<ListBoxLog> log)
        : CGUICommand(0), popup(popup), answer(answer), log(std::move(log))
    {}
    void SetChosenCommand(CGUICommand* command) override { chosen = command; }
    void Do() override;

    CGUICompositeObject* popup; // deleted by Do
    CGUICommand* answer;        // the only answer
    CGUICommand* chosen = nullptr;
    CListBoxFillerCmd* filler = nullptr; // its subscription ended by Do
    std::shared_ptr<ListBoxLog> log;
};

// The close animation: once "closed" (its first run) it posts the destructor command and
// removes itself.
class StandInCloseAnimation : public CGUICommand {
public:
    explicit StandInCloseAnimation(CGUICommand* followUp) : CGUICommand(0), followUp(followUp) {}
    void Do() override;
    CGUICommand* followUp;
};

// The list-box popup under the root as dialog 62 holds it: child 0 the title, child 1 the
// button (its command the prototype), child 2 the scrollable list, child 3 the invisible group
// of the four entry templates (ids 901 to 904 by template index, widths 101 to 104 pixels).
class ListBoxKit {
public:
    static constexpr int32_t kPopupId = 620;
    static constexpr int32_t kTemplateIds[4] = {901, 902, 903, 904};
    explicit ListBoxKit(FillerTestKit& kit);

    // The requester's filler over the popup and the prototype.
    CListBoxFillerCmd* MakeFiller(std::unique_ptr<BaseComplexListFormatter> formatter);
    CNavScrollableList* List() const;
    CNavGenericButton* Entry(int32_t index) const;
    // Every entry's template id, in order.
    std::vector<int32_t> EntryTemplates() const;

    FillerTestKit& kit;
    std::shared_ptr<ListBoxLog> log = std::make_shared<ListBoxLog>();
    CGUICompositeObject* popup = nullptr;               // the root's until the destructor runs
    RecordingAnswer* answer = nullptr;                  // the handler's
    CListBoxEntryReportingCommand* prototype = nullptr; // the popup button's
    StandInDestructorCommand* destructor = nullptr;     // the handler's
    StandInCloseAnimation* closeAnimation = nullptr;    // the handler's
};
