#pragma once
// Small commands of the destination and map dialogs on the session state and the navigation
// library. Interface thread only.
#include <memory>

#include "appcore/dialog_history.h"
#include "appcore/ui_names.h"
#include "base/demo_player.h"
#include "extcomp/gui/core/gui_command.h"
#include "poi/result_item.h"

// Posts the first command when Condition answers true, else the second; the other is
// neither posted nor removed.
class CConditionalCmd : public CGUICommand {
public:
    CConditionalCmd(CGUICommand* first, CGUICommand* second, bool removeSelf)
        : CGUICommand(0), first_(first), second_(second), removeSelf_(removeSelf)
    {}
    void Do() override;
    virtual bool Condition() { return true; }

private:
    CGUICommand* first_;
    CGUICommand* second_;
    bool removeSelf_;
};

// The follow-up of an entry's switch: activates the entry when it is still in the history.
class CActivateHistoryEntryCmd : public CGUICommand {
public:
    explicit CActivateHistoryEntryCmd(DialogHistoryEntryPtr entry) : CGUICommand(0), entry_(std::move(entry)) {}
    void Do() override;

private:
    DialogHistoryEntryPtr entry_;
};

class CSetRouteViewReadyCmd : public CGUICommand {
public:
    explicit CSetRouteViewReadyCmd(CGUICommand* followUp) : CGUICommand(0), followUp_(followUp) {}
    void Do() override;

private:
    CGUICommand* followUp_;
};

// A demo drive from the start item (the selected result's element of type 6) to the selected
// result. The route is calculated on the interface thread while object 379 animates.
class CSimulateRouteToResultCmd : public CGUICommand {
public:
    static constexpr ui::ObjectId kAnimationObject = ui::OBJ_BUSY_ANIMATION_ROOT;
    explicit CSimulateRouteToResultCmd(const ResultItemPtr& start);
    void Do() override;

private:
    ResultItemPtr start_;
};

class CNavigateHomeCmd : public CGUICommand {
public:
    CNavigateHomeCmd() : CGUICommand(0) {}
    void Do() override;
};

// Shows the traffic message the map view manager holds, inside the route's rectangle.
class CShowTmcMessageOnMapCmd : public CGUICommand {
public:
    CShowTmcMessageOnMapCmd() : CGUICommand(0) {}
    void Do() override;
};

// The process-wide demo player, made on the first call; never released.
class CDemoPlayer {
public:
    static DemoPlayer* Instance();
};
