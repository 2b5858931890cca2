#pragma once
// The stored route list: the search session manager's route storage filtered by a typed text,
// run at once on the interface thread. A handle of this list is the entry's 1-based position in
// the storage, not an identity: the formatter reads whatever storage is selected when it runs.
// Route storage kind 2 lists the tours of an ExtPoi: only the routes the current target's
// ExtPoi names, when it names any.
#include <memory>
#include <string>
#include <vector>

#include "navmgmt/frame/nav_command.h"
#include "navmgmt/search/complex_list_formatter.h"
#include "poi/result_item.h"

class CStoredRouteListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

// The filler (an interface command whose formatter receives the entries) stays the command
// handler's; it is posted once the entries are queued.
class CStoredRouteSearchCmd : public CNavCommand {
public:
    CStoredRouteSearchCmd(CGUICommand* filler, std::wstring text) : m_filler(filler), m_text(std::move(text)) {}

protected:
    void Execute() override;

private:
    CGUICommand* m_filler;
    std::wstring m_text;
};

// Where the ExtPoi filter finds its names. By default the map's POI category of the POI and the
// POI information texts' route files of its data set; tests install their own (ServiceSlot).
class IExtPoiRouteNames {
public:
    virtual ~IExtPoiRouteNames() = default;
    // The key (data set path) of the POI category of the chain's point of interest; empty
    // when there is none.
    virtual std::wstring GetCategoryKey(const ResultItemPtr& chain) = 0;
    // The route names of the ExtPoi; false when the data set cannot be read.
    virtual bool GetEntries(const std::wstring& categoryKey, int32_t extPoiId, std::vector<std::wstring>& out) = 0;
};

namespace navmgmt {
// The route names the current target's ExtPoi names; empty without a target, a result chain, a
// POI category or a readable data set.
std::vector<std::wstring> CurrentTargetExtPoiRoutes();
} // namespace navmgmt
