#pragma once
// Ties a result chain to the map before it is shown or routed to: finds the map object of a
// result that has none near its position, then runs the completion action of its top element.
// Kept with the result elements: the route calculation below cannot reach them.
#include <cstdint>
#include <set>
#include <string>

#include "base/basic_comp.h"
#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"
#include "poi/result_item.h"

class ResultResolver : public BasicComp {
public:
    explicit ResultResolver(const six::IntfPtr<IComponentContext>& context) : BasicComp(context) {}

    // For display.
    bool Resolve(ResultItemPtr result);
    // For routing (the elements also get their map objects).
    bool ResolveForRoute(ResultItemPtr result);
    // Finds the map object near the top element's position that carries its name.
    bool LocateResult(const ResultItemPtr& result);

private:
    bool Run(ResultItemPtr result, bool forRoute);
};

// The map object near the rectangle's centre: with a wanted name, the first whose names hold it
// (else the first point object met); without, the first point object (one of a type with bit
// 0x800 at once) or the nearest line. The rectangle grows for up to passes rounds. Types first
// to last (-1: none).
MapObjectPtr QueryLocation(IRetrievalEngine* engine, GeoRect rect, const std::wstring& wanted, int32_t first,
                           int32_t last, int32_t passes, bool nameRequired);
MapObjectPtr QueryLocationExcluding(IRetrievalEngine* engine, GeoRect rect, const std::wstring& wanted, int32_t first,
                                    int32_t last, int32_t passes, bool nameRequired, const std::set<int32_t>& excluded);
