#pragma once
// The guidance advisor's latest record for a route, handed from the routing worker to the
// consumers on other threads.
#include <cstdint>
#include <mutex>
#include <vector>

struct SimRouteData {
    int32_t identifier = -1;
    int32_t second = -1;
    std::vector<uint64_t> entries;
};

class SimRouteDataHolder {
public:
    SimRouteDataHolder() = default;
    virtual ~SimRouteDataHolder() = default;
    SimRouteDataHolder(const SimRouteDataHolder&) = delete;
    SimRouteDataHolder& operator=(const SimRouteDataHolder&) = delete;

    // A held identifier and at least one entry. Takes the lock: consumers call it too.
    virtual bool IsValid();
    // Copies the record out; answers IsValid.
    virtual bool Get(SimRouteData& out);
    // False when the record's identifier is the held one. Only the routing worker sets.
    bool Set(const SimRouteData& record);

private:
    std::recursive_mutex lock_;
    SimRouteData data_;
};
