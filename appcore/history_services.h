#pragma once
// What the dialog history's entries and commands call in navigation management, the map
// view manager, the search session manager and the application's main object, and the one
// search the POI layer does not offer yet. Those layers
// implement these and install them (ServiceSlot); until then the calls are skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "mapview/screen_rect.h"
#include "poi/result_item.h"

class CGUICommand;

// The interface commands of navigation management. Each returns a command registered with
// the command handler and not yet posted; a command handed in (follow-up, button command)
// belongs to the made command.
class IHistoryCommandFactory {
public:
    virtual ~IHistoryCommandFactory() = default;
    // The dialog switch from one dialog to another with the object that gets the focus; with
    // check set the switch goes through the history's Push. The follow-up runs once the
    // dialog is shown.
    virtual CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp,
                                                 bool check) = 0;
    virtual CGUICommand* MakeSetSelectedResultAsTargetCommand() = 0;
    virtual CGUICommand* MakeSelectStoredTargetCommand() = 0;
    // Mode 0 asks first, mode 1 clears the route plan at once.
    virtual CGUICommand* MakeDeleteRouteCommand(int32_t mode, CGUICommand* followUp) = 0;
    virtual CGUICommand* MakeStopNavigationCommand(CGUICommand* followUp) = 0;
    // Position -1 at the end of the route plan, -3 at the current point.
    virtual CGUICommand* MakeAddTargetToRouteCommand(int32_t position) = 0;
    virtual CGUICommand* MakeSetHomeTargetCommand() = 0;
    virtual CGUICommand* MakeSetMapViewModeCommand(int32_t mode, CGUICommand* followUp) = 0;
    // The application core's recalculation job for the traffic situation.
    virtual CGUICommand* MakeStartTmcRecalculationCommand() = 0;
    // Posts a message box (dialog 59) whose text is the texts of the ids, one a line; a button
    // without a command only closes it.
    virtual void PostMessageBox(const std::vector<int32_t>& textIds, int32_t icon, int32_t leftLabel,
                                CGUICommand* leftCommand, int32_t rightLabel, CGUICommand* rightCommand) = 0;
    // Posts a setting requester: the right button lets the user pick one of the choice texts,
    // writes its index into the choice command (CChooseOneOfTwoCmd::SetChoice) and posts it.
    virtual void PostSettingRequester(const std::vector<int32_t>& textIds, int32_t icon, int32_t leftLabel,
                                      CGUICommand* leftCommand, int32_t rightLabel, CGUICommand* choiceCommand,
                                      const std::vector<int32_t>& choiceTexts) = 0;
};

// The search session manager, as far as the history's entries and commands use it.
class IHistorySearchSession {
public:
    virtual ~IHistorySearchSession() = default;
    virtual void SetSelectedIndex(int32_t index) = 0;
    virtual void SetSelectedResult(const ResultItemPtr& result) = 0;
    virtual ResultItemPtr GetSelectedResult() = 0;
    // 0 the whole target, 1 its town.
    virtual int32_t GetTargetScopeMode() = 0;
    virtual void SetTargetScopeMode(int32_t mode) = 0;
    // Drops a held search.
    virtual void DropPendingSearch() = 0;
    // Kind 0, 1 or 2.
    virtual void PrepareNearbySearch(int32_t kind, const std::wstring& text) = 0;
    // The position of the target the search is made around.
    virtual void SetReferencePoint(const GeoPoint& point) = 0;
};

// The third search of the town of a target: the POIs under the subcategory "City"
// (CreateResultListG; the program installs the core's, InstallHistoryCitySearch). Answers the
// first result chain, or empty.
class IHistoryCitySearch {
public:
    virtual ~IHistoryCitySearch() = default;
    virtual ResultItemPtr SearchPlaceOf(const ResultItemPtr& citySubcategory) = 0;
};

// The application's main object and navigation management, as the history uses them.
class IHistoryAppCore {
public:
    virtual ~IHistoryAppCore() = default;
    virtual void ApplyRouteOptions() = 0;
    // Shows the message of a route calculation's code (8: a usable route, nothing shown).
    virtual void ShowRouteError(int32_t code) = 0;
    virtual void StartRoutePlanCalculation() = 0;
    // True when the user chose traffic messages in the traffic dialog.
    virtual bool ReapplyTmcChoices() = 0;
    virtual void SetMapScreenMode(int32_t mode) = 0;
};

// The map view manager and the picture animator, as the session commands use them.
class IHistoryMapViews {
public:
    virtual ~IHistoryMapViews() = default;
    // The route calculation picture's view is ready.
    virtual void SetRouteViewReady() = 0;
    virtual int32_t GetTmcMessageToShow() = 0;
    virtual void SetTmcMessageToShow(int32_t id) = 0;
    // The route's rectangle on the screen; false when there is none.
    virtual bool GetRouteRect(Rect& out) = 0;
    // The picture animation of an interface object; false when the object does not exist.
    virtual bool StartAnimation(int32_t objectId) = 0;
    virtual void StopAnimation(int32_t objectId) = 0;
};
