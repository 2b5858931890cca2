#pragma once
// The commands the dialog history's entries post: preparing the search session for the
// dialog about to open, acting on the route plan when a destination was chosen, the traffic
// message choices, and showing an entry again later. Each leaves the command handler at the
// end of its Do. Interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "appcore/dialog_history.h"
#include "appcore/setting_answer.h"
#include "extcomp/gui/core/gui_command.h"
#include "poi/result_item.h"

// Shows the entry when it is still in the history. Holds it weakly: an entry dropped from
// the history is gone even when a new entry was made at its address since.
class CShowHistoryEntryCmd : public CGUICommand {
public:
    explicit CShowHistoryEntryCmd(std::weak_ptr<CDialogHistoryEntryBase> entry)
        : CGUICommand(0), entry_(std::move(entry))
    {}
    void Do() override;

private:
    std::weak_ptr<CDialogHistoryEntryBase> entry_;
};

// Posts the first (choice 0) or the second (choice 1) command and hands the other to the
// handler; with any other choice neither, and both stay idle.
class CChooseOneOfTwoCmd : public CGUICommand, public ISettingAnswer {
public:
    CChooseOneOfTwoCmd(CGUICommand* first, CGUICommand* second) : CGUICommand(0), first_(first), second_(second) {}
    // Written by the setting requester before it posts the command.
    void SetChoice(int32_t choice) { choice_ = choice; }
    void SetSettingEntry(int32_t index) override { SetChoice(index); }
    void Do() override;

private:
    int32_t choice_ = 0;
    CGUICommand* first_;
    CGUICommand* second_;
};

class CPrepareNearbySearchCmd : public CGUICommand {
public:
    CPrepareNearbySearchCmd(std::wstring text, int32_t kind) : CGUICommand(0), text_(std::move(text)), kind_(kind) {}
    void Do() override;

private:
    std::wstring text_;
    int32_t kind_;
};

// Selects the element of the current target that the target scope mode names.
class CPrepareResultTargetCmd : public CGUICommand {
public:
    CPrepareResultTargetCmd() : CGUICommand(0) {}
    void Do() override;
};

class CRestoreTmcListCmd : public CGUICommand {
public:
    CRestoreTmcListCmd() : CGUICommand(0) {}
    void Do() override;
};

// Selects the town of the current target.
class CPrepareCityResultCmd : public CGUICommand {
public:
    CPrepareCityResultCmd() : CGUICommand(0) {}
    void Do() override;
};

// A position below the route plan's count replaces that point, the count appends.
class CInsertTargetInRoutePlanCmd : public CGUICommand {
public:
    explicit CInsertTargetInRoutePlanCmd(int32_t position) : CGUICommand(0), position_(position) {}
    void Do() override;

private:
    int32_t position_;
};

// Selects a stored destination (chain of type 13 or 14) found by a POI search.
class CSelectResultIfStoredCmd : public CGUICommand {
public:
    explicit CSelectResultIfStoredCmd(const ResultItemPtr& chain);
    void Do() override;

private:
    ResultItemPtr chain_;
};
