#pragma once
// The dialog history's entry of the map dialog (dialog 3): which map mode the dialog is
// switched to, whether a route map may be shown before the GPS has a fix, and whether the map
// may be left (guidance running, a route being calculated). It keeps the route request state
// and the map view kind remembered while guidance runs. Interface thread only.
#include <cstdint>

#include "appcore/dialog_history_entries.h"
#include "appcore/ui_names.h"
#include "poi/result_item.h"

class CGUICommand;

// The route plan, route blocking and map drawing commands the entry posts, made by the maker
// installed with the map view manager (ServiceSlot). Each answers a new command, registered
// with the handler and not posted, or null; without the maker nothing is posted.
class IMapEntryCommandMaker {
public:
    virtual ~IMapEntryCommandMaker() = default;
    // Resumes the map's drawing without a redraw of its own.
    virtual CGUICommand* MakeResumeMapDrawingCommand() = 0;
    // Lifts the blocking of the route ahead, then posts the follow-up (may be null).
    virtual CGUICommand* MakeClearRouteBlockingCommand(CGUICommand* followUp) = 0;
    // Calculates the whole route plan; restart: only the start stays reached.
    virtual CGUICommand* MakeCalculateRoutePlanCommand(int32_t restart) = 0;
};

// The map widget's view kind (0, 1 or 2) remembered while guidance runs; 5 until set.
constexpr int32_t kNoRememberedMapViewKind = 5;
// Stored only while guidance runs and the route request state is not 2 (the route map).
void SetRememberedMapViewKind(int32_t kind);
int32_t GetRememberedMapViewKind();
// Tests only.
void ResetRememberedMapViewKind();

// Map classes: 1 plain map, 2 guidance map, 3 route map to one target, 4 route map of a plan.
int32_t GetMapDialogClass(int32_t parameter);

class CMapDialogHistoryEntry : public CDialogHistoryEntry {
public:
    static constexpr int32_t kDialog = ui::DLG_MAP;

    explicit CMapDialogHistoryEntry(int32_t parameter) : CDialogHistoryEntry(kDialog, parameter) {}

    bool Show() override;
    bool Leave() override;
    bool Activate() override;
    bool CanShow() override;

    int32_t GetMapClass() const { return GetMapDialogClass(parameter_); }

private:
    // Step 1 of Activate: the map mode posted and the route request state updated.
    void ApplyMapMode();
    void SetPendingCommand();
    // The popup that holds the switch back to this entry until the GPS has a fix.
    void ShowWaitForGps(const ResultItemPtr& simulationStart);
};

// The entry of dialog 3 in the history's factory.
void RegisterMapDialogHistoryEntry();
