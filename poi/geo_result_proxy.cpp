/*
 * Keeps result chains under numeric handles, so that threads can pass a number instead of a chain.
 * A producer creates a group, registers chains under it and releases the group at the end, which
 * drops whatever chains are left. Two maps carry this: one from handle to chain, one from group to
 * the handles issued for it. The counters that number groups and serials live outside the object,
 * while the object's own lock covers both maps.
 */
#include "poi/geo_result_proxy.h"

#include <algorithm>
#include <mutex>

namespace {

// Process-wide, as there is one table; changed under the table's lock.
uint32_t lastGroup = 0;
uint32_t lastSerial = 0;
// Set when the serial has wrapped: from then on a drawn handle may still be in use.
bool serialWrapped = false;

struct InstanceSlot {
    std::mutex mutex;
    six::RefCntPtr<GeoResultProxy> instance; // guarded by mutex
    // Tells "not yet created" from "shut down": both have an empty instance, but only the first
    // may create one.
    bool released = false;                   // guarded by mutex
};

InstanceSlot& Slot()
{
    static InstanceSlot slot;
    return slot;
}

} // namespace

six::RefCntPtr<GeoResultProxy> GeoResultProxy::Instance()
{
    InstanceSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    if (!slot.instance && !slot.released)
        slot.instance = six::RefCntPtr<GeoResultProxy>(new (std::nothrow) GeoResultProxy);
    return slot.instance;
}

void GeoResultProxy::Shutdown()
{
    // Declared before the guard, so it is destroyed after the mutex is released. If this was the
    // last reference, the table's destructor runs without the slot locked.
    six::RefCntPtr<GeoResultProxy> dropped;
    InstanceSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    slot.released = true;
    dropped.Swap(slot.instance);
}

void GeoResultProxy::RestartForTesting()
{
    six::RefCntPtr<GeoResultProxy> dropped;
    InstanceSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.mutex);
    slot.released = false;
    dropped.Swap(slot.instance);
    lastGroup = 0;
    lastSerial = 0;
    serialWrapped = false;
}

GeoResultProxy::~GeoResultProxy()
{
    MutexGuard guard(lock_);
    results_.clear();
    groups_.clear();
}

bool GeoResultProxy::CreateGroup(uint32_t& group)
{
    MutexGuard guard(lock_);
    const uint32_t remembered = lastGroup;
    // There are 15 usable ids, so 16 tries visit each at least once. When all are in use the
    // counter goes back to its old value.
    for (uint32_t tries = 0; tries < kGroupLimit; ++tries) {
        // Runs 1, 2 ... 15, 1; id 0 is never given out, so no handle has zero in its top four
        // bits.
        lastGroup = lastGroup + 1 >= kGroupLimit ? 1 : lastGroup + 1;
        if (groups_.count(lastGroup) != 0)
            continue;
        groups_.emplace(lastGroup, std::vector<uint32_t>());
        group = lastGroup;
        return true;
    }
    lastGroup = remembered;
    return false;
}

bool GeoResultProxy::HasGroup(uint32_t group)
{
    MutexGuard guard(lock_);
    return group < kGroupLimit && groups_.count(group) != 0;
}

bool GeoResultProxy::IsTakenLocked(uint32_t group, uint32_t handle) const
{
    if (results_.count(handle) != 0)
        return true;
    // A removed handle is gone from the results but still listed in its group. Without this check
    // it could be issued again and stand in the list twice. The group must exist, as at() throws
    // otherwise.
    const std::vector<uint32_t>& list = groups_.at(group);
    return std::find(list.begin(), list.end(), handle) != list.end();
}

bool GeoResultProxy::Register(uint32_t group, ResultItemPtr item, uint32_t& handle)
{
    if (!item)
        return false;
    MutexGuard guard(lock_);
    // HasGroup takes the lock that is already held here, so the lock has to be re-entrant.
    if (!HasGroup(group))
        return false;
    // After the wrap a drawn handle may still be stored or listed: it is skipped, never
    // reported as registered. Among (taken + 1) draws at least one is free.
    const std::vector<uint32_t>& list = groups_[group];
    const size_t maxDraws = results_.size() + list.size() + 1;
    uint32_t drawn = 0;
    for (size_t draw = 0; draw < maxDraws && draw < kSerialLimit - 1; ++draw) {
        ++lastSerial;
        if (lastSerial >= kSerialLimit || lastSerial == 0) {
            lastSerial = 1;
            serialWrapped = true;
        }
        // Serial 5 in group 3 gives 0x30000005. The serial stays below 2^28 and so cannot reach
        // into the group bits.
        const uint32_t candidate = lastSerial | (group << 28);
        if (!serialWrapped || !IsTakenLocked(group, candidate)) {
            drawn = candidate;
            break;
        }
    }
    // Zero can only mean that no draw was free, since the serial in a handle is at least 1.
    if (drawn == 0)
        return false;
    results_[drawn] = std::move(item);
    groups_[group].push_back(drawn);
    empty_ = false;
    handle = drawn;
    return true;
}

bool GeoResultProxy::Lookup(uint32_t handle, ResultItemPtr& out)
{
    MutexGuard guard(lock_);
    const auto found = results_.find(handle);
    if (found == results_.end()) {
        out.Reset();
        return false;
    }
    out = found->second;
    return true;
}

bool GeoResultProxy::Remove(uint32_t handle)
{
    MutexGuard guard(lock_);
    if (results_.erase(handle) == 0)
        return false;
    empty_ = results_.empty();
    return true;
}

uint32_t GeoResultProxy::GetCount()
{
    MutexGuard guard(lock_);
    return static_cast<uint32_t>(results_.size());
}

bool GeoResultProxy::GetAllHandles(std::vector<uint32_t>& out)
{
    MutexGuard guard(lock_);
    out.clear();
    out.reserve(results_.size());
    // The map is sorted by handle and the group sits in the top bits, so the handles come out
    // group by group.
    for (const auto& entry : results_)
        out.push_back(entry.first);
    return true;
}

bool GeoResultProxy::GetGroupHandles(uint32_t group, std::vector<uint32_t>& out)
{
    MutexGuard guard(lock_);
    const auto found = groups_.find(group);
    if (found == groups_.end())
        return false;
    out = found->second;
    return true;
}

bool GeoResultProxy::GetGroupCount(uint32_t group, uint32_t& count)
{
    MutexGuard guard(lock_);
    const auto found = groups_.find(group);
    if (found == groups_.end())
        return false;
    // Counts handles issued, not chains stored: after three registrations and one Remove this is
    // still 3, while GetCount has gone down to 2.
    count = static_cast<uint32_t>(found->second.size());
    return true;
}

bool GeoResultProxy::ReleaseGroup(uint32_t group)
{
    MutexGuard guard(lock_);
    if (group >= kGroupLimit)
        return false;
    const auto found = groups_.find(group);
    if (found == groups_.end())
        return false;
    // Remove changes only the results, so the list being walked stays valid. For handles removed
    // earlier it returns false, which does not matter here. It also locks again under the held
    // lock.
    for (uint32_t handle : found->second)
        Remove(handle);
    groups_.erase(found);
    return true;
}

void GeoResultProxy::Clear()
{
    MutexGuard guard(lock_);
    results_.clear();
    // Kept lists would name handles that the restarted serial issues again.
    for (auto& entry : groups_)
        entry.second.clear();
    // Groups that stay are skipped by CreateGroup: with 1 and 2 alive, the next new group is 3.
    lastGroup = 0;
    lastSerial = 0;
    serialWrapped = false;
    empty_ = true;
}

void GeoResultProxy::SetLastSerialForTesting(uint32_t serial)
{
    MutexGuard guard(lock_);
    // With kSerialLimit - 1 set, the next registration wraps to serial 1 and turns on the check
    // for taken handles.
    lastSerial = serial;
}
