#pragma once
// Whether an item id occurs on the route from a given item to the route's end, for items
// offered in route order: one walk to the route's end, then each question in constant time.
// The pre-pass asks this for every record of every item, which walking to the end each
// time would make quadratic in the route's length.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "routing/route_item_sequence.h"

class RouteAheadIndex {
public:
    void Clear();
    // Stands at the iterator's current item: the next item of the route with that id from the
    // current position on, or, for an item asked out of order, a new walk from the iterator.
    void Seek(IRouteItemSequence& iterator);
    // The id occurs at the current item or after it.
    bool IsAhead(int32_t id) const;

private:
    void Build(IRouteItemSequence& iterator);

    std::vector<int32_t> ids_;                     // from the first item sought to the end
    std::unordered_map<int32_t, size_t> lastSeen_; // last position of each id in ids_
    size_t at_ = 0;
    bool valid_ = false; // standing on an item
};
