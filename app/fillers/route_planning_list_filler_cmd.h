#pragma once
// The scrollable lists of the route dialogs, built from the entry templates of the dialog
// files: the route planning list (object 69: one entry per plan point and the trailing "add
// destination" entry, each with its own menu) and the route list (object 626: one entry per
// stretch of the calculated route). The route planning list reuses its entries and adds or
// removes them at the end; the route list is rebuilt whole on every run. Interface thread
// only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/route/route_list_formatters.h"

class CNavScrollableList;

// The route planning list's entries, delivered whole into an empty list.
using RoutePlanningListEntries = RoutePlanningList;

class CRoutePlanningListSource : public IFillerDataSource<RoutePlanningListEntries> {
public:
    explicit CRoutePlanningListSource(std::unique_ptr<CRoutePlanningListFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(RoutePlanningListEntries& list) override
    {
        m_formatter->GetEntries(list);
        return true;
    }

private:
    std::unique_ptr<CRoutePlanningListFormatter> m_formatter;
};

class CRoutePlanningListFillerCmd : public CFillerCmdOf<RoutePlanningListEntries> {
public:
    static constexpr ui::ObjectId kListId = ui::OBJ_ROUTE_PLANNING_LIST;

    CRoutePlanningListFillerCmd(ui::ObjectId targetId,
                                std::unique_ptr<IFillerDataSource<RoutePlanningListEntries>> formatter,
                                bool scrollToEnd);
    CRoutePlanningListFillerCmd(ui::ObjectId targetId, std::unique_ptr<CRoutePlanningListFormatter> formatter,
                                bool scrollToEnd);
    void Do() override;

    // Builds one entry from the templates and appends it to the list; a failure deletes what
    // was built, is reported and thrown.
    void CreateScrollListEntry(bool isLast, CNavScrollableList* list);

private:
    bool m_firstRun = true;
    bool m_scrollToEnd;
};

// The route list's iteration: First, then GetData and Next until GetData is false. The
// record's picture is handed over with it.
class IRouteListSource : public IFillerDataSource<RouteListEntryData> {
public:
    virtual void First() = 0;
    virtual void Next() = 0;
};

class CRouteListEntrySource : public IRouteListSource {
public:
    explicit CRouteListEntrySource(std::unique_ptr<CRouteListEntryFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    void First() override { m_formatter->First(); }
    void Next() override { m_formatter->Next(); }
    bool GetData(RouteListEntryData& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CRouteListEntryFormatter> m_formatter;
};

class CShowRouteListFillerCmd : public CFillerCmdOf<RouteListEntryData> {
public:
    static constexpr ui::ObjectId kListId = ui::OBJ_ROUTE_LIST_LIST;

    CShowRouteListFillerCmd(ui::ObjectId targetId, std::unique_ptr<IRouteListSource> formatter);
    CShowRouteListFillerCmd(ui::ObjectId targetId, std::unique_ptr<CRouteListEntryFormatter> formatter);
    void Do() override;

    // Builds one entry from the templates and appends it to the list.
    void CreateScrollListEntry(bool selectable, CNavScrollableList* list);

private:
    IRouteListSource* m_iteration; // owned through the base
};
