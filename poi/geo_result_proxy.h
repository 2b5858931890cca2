#pragma once
// The process-wide table through which search results cross from the worker threads to the
// interface: a producer registers a result chain under its group and gets a handle; the
// interface keeps only handles and looks the chains up when it needs them.
//
// Handle = (group << 28) | serial, group 1..15, serial 1..2^28 - 1 shared by all groups and
// wrapping to 1. Handle 0 is never issued: listeners take it as the end of the results.
#include <cstdint>
#include <map>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "poi/result_item.h"

class GeoResultProxy {
public:
    static constexpr uint32_t kGroupLimit = 16;
    static constexpr uint32_t kSerialLimit = 1u << 28;

    // Created on the first call; empty once Shutdown has run.
    static six::RefCntPtr<GeoResultProxy> Instance();
    // Drops the process-wide reference and keeps it from being made again.
    static void Shutdown();
    // A fresh start after Shutdown (tests only: the device never starts twice in a process).
    static void RestartForTesting();

    GeoResultProxy() = default;
    virtual ~GeoResultProxy();
    GeoResultProxy(const GeoResultProxy&) = delete;
    GeoResultProxy& operator=(const GeoResultProxy&) = delete;

    // Ids are reused in cyclic order; false when 15 groups exist.
    bool CreateGroup(uint32_t& group);
    bool HasGroup(uint32_t group);
    // The item is consumed. False for an empty item, an absent group or when no free handle
    // is left in the group.
    bool Register(uint32_t group, ResultItemPtr item, uint32_t& handle);
    // A clone of the stored chain; false and empty when the handle is not stored.
    bool Lookup(uint32_t handle, ResultItemPtr& out);
    // The handle stays listed in its group until the group is released.
    bool Remove(uint32_t handle);
    uint32_t GetCount();
    // Ascending.
    bool GetAllHandles(std::vector<uint32_t>& out);
    // In the order of registration, removed handles included.
    bool GetGroupHandles(uint32_t group, std::vector<uint32_t>& out);
    bool GetGroupCount(uint32_t group, uint32_t& count);
    bool ReleaseGroup(uint32_t group);
    static uint32_t GroupOfHandle(uint32_t handle) { return handle >> 28; }
    // Forgets every result and every group's list (the groups stay, their owners live on)
    // and starts the counters again.
    void Clear();

    // Sets the process-wide last serial, so tests reach the wrap without 2^28 registrations.
    void SetLastSerialForTesting(uint32_t serial);

private:
    bool IsTakenLocked(uint32_t group, uint32_t handle) const;

    std::map<uint32_t, std::vector<uint32_t>> groups_; // guarded by lock_
    std::map<uint32_t, ResultItemPtr> results_;        // guarded by lock_
    CountedMutex lock_;
    bool empty_ = true; // guarded by lock_
};
