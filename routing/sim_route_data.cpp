#include "routing/sim_route_data.h"

bool SimRouteDataHolder::IsValid()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return data_.identifier != -1 && !data_.entries.empty();
}

bool SimRouteDataHolder::Get(SimRouteData& out)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    out.identifier = data_.identifier;
    out.second = data_.second;
    out.entries = data_.entries;
    return IsValid();
}

bool SimRouteDataHolder::Set(const SimRouteData& record)
{
    // The identifier is only written by this thread, so reading it unlocked is safe here.
    if (record.identifier == data_.identifier)
        return false;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    data_.identifier = record.identifier;
    data_.second = record.second;
    data_.entries = record.entries;
    return true;
}
