#pragma once
// The abstract route dialog's record: where the vehicle is, the next destination, what is left
// of the route, and up to six POIs of the user's favourite categories along it, placed by
// their share of the remaining distance. The POIs are registered in a handle group of this
// formatter's own, which each fill replaces: the handle table has few groups to share.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"
#include "poi/result_item.h"
#include "poi/result_list.h"

class IRouteManager;

struct AbstractRoutePoi {
    int32_t picture = 0;
    CTextString distance;
    CTextString name;
    int32_t progress = 0; // per cent of the remaining distance, 0 to 100
    bool valid = false;
    int32_t handle = 0; // 0 when no handle group could be made
    int32_t kind = 2;   // value 9 of the POI: 0, 1, else 2
};

struct AbstractRouteData {
    static constexpr int32_t kPoiCount = 6;
    CTextString position;
    CTextString destination;
    CTextString distance;
    CTextString time;
    AbstractRoutePoi pois[kPoiCount];
};

// The POIs along the route the search finds for the favourite categories, as a result list
// the address search runs. By default the core's along-route search over the plan and the GPS
// position; tests install their own (ServiceSlot).
class IAbstractRoutePoiSearch {
public:
    virtual ~IAbstractRoutePoiSearch() = default;
    virtual six::RefCntPtr<IResultList> Create(const std::shared_ptr<IRouteManager>& plan,
                                               const std::vector<ResultItemPtr>& categories) = 0;
};

class CAbstractRouteFormatter : public CNavFormatter {
public:
    CAbstractRouteFormatter() = default;
    ~CAbstractRouteFormatter() override;
    CAbstractRouteFormatter(const CAbstractRouteFormatter&) = delete;
    CAbstractRouteFormatter& operator=(const CAbstractRouteFormatter&) = delete;

    // False, the record untouched, when there is no current route information.
    bool GetData(AbstractRouteData& out);

private:
    void ReleaseGroup();

    // The handle group of the last fill; none before the first and when it could not be made.
    bool hasGroup_ = false;
    uint32_t group_ = 0;
};
