/*
 * Flattens the rest of the route into a list of ids once and then moves a position forward through
 * it, so that a question compares only the last place of an id with that position.
 */
#include "advisor/route_ahead.h"

#include "advisor/advisor_types.h"

void RouteAheadIndex::Clear()
{
    ids_.clear();
    lastSeen_.clear();
    at_ = 0;
    valid_ = false;
}

void RouteAheadIndex::Build(IRouteItemSequence& iterator)
{
    Clear();
    RouteItemSequencePtr walk = iterator.Clone();
    if (!walk)
        return;
    for (; walk->IsValid(); walk->Next()) {
        const int32_t id = CurrentItemKey(*walk).itemId;
        // A repeated id overwrites its earlier position: for ids 5, 7, 5 the entry of 5 is 2, so 5
        // still counts as ahead when standing on 7.
        lastSeen_[id] = ids_.size();
        ids_.push_back(id);
    }
    valid_ = !ids_.empty();
}

void RouteAheadIndex::Seek(IRouteItemSequence& iterator)
{
    if (!iterator.IsValid()) {
        valid_ = false;
        return;
    }
    const int32_t id = CurrentItemKey(iterator).itemId;
    if (!ids_.empty()) {
        // Forward only: the positions passed over are never visited again.
        for (size_t p = at_; p < ids_.size(); ++p) {
            if (ids_[p] == id) {
                at_ = p;
                valid_ = true;
                return;
            }
        }
    }
    Build(iterator);
}

bool RouteAheadIndex::IsAhead(int32_t id) const
{
    if (!valid_)
        return false;
    const auto found = lastSeen_.find(id);
    return found != lastSeen_.end() && found->second >= at_;
}
