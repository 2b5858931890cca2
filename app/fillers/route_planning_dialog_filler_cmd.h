#pragma once
// The route planning dialog (object 55) and the route list dialog (object 625): which buttons
// the session's state allows, and the route list's two summary texts. The route planning
// filler is persistent (route plan changes, GPS and TMC events) and sets every button on every
// run; both post the input unblock on every path. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/info/selection_state_formatters.h"
#include "navmgmt/route/route_list_formatters.h"

// The route planning dialog's record is the single-click dialog's.
using RoutePlanningDialogData = SingleClickDlgData;

// The route list dialog's summary: start text, destination text, the blocked-sections flag.
using ShowRouteListDialogData = RouteSummaryData;

// A formatter whose GetData fills the record whole and answers nothing, as a filler source.
template <class Formatter, class Record> class CWholeRecordSource : public IFillerDataSource<Record> {
public:
    explicit CWholeRecordSource(std::unique_ptr<Formatter> formatter) : m_formatter(std::move(formatter)) {}
    bool GetData(Record& record) override
    {
        m_formatter->GetData(record);
        return true;
    }

private:
    std::unique_ptr<Formatter> m_formatter;
};

class CRoutePlanningDialogFillerCmd : public CFillerCmdOf<RoutePlanningDialogData> {
public:
    static constexpr ui::ObjectId kDialogId = ui::OBJ_ROUTE_PLANNING_ROOT;

    CRoutePlanningDialogFillerCmd(ui::ObjectId targetId,
                                  std::unique_ptr<IFillerDataSource<RoutePlanningDialogData>> formatter);
    CRoutePlanningDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CSingleClickDlgFormatter> formatter);
    void Do() override;

    // The object under the root; missing: reports it and throws.
    CGUIObject* GetCheckedObjectByID(int32_t id) const;
};

class CShowRouteListDialogFillerCmd : public CFillerCmdOf<ShowRouteListDialogData> {
public:
    static constexpr ui::ObjectId kDialogId = ui::OBJ_ROUTE_LIST_ROOT;

    CShowRouteListDialogFillerCmd(ui::ObjectId targetId,
                                  std::unique_ptr<IFillerDataSource<ShowRouteListDialogData>> formatter);
    CShowRouteListDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CShowRouteListFormatter> formatter);
    void Do() override;

    // The object under the root; missing: reports it and throws.
    CGUIObject* GetCheckedObjectByID(int32_t id) const;
};
