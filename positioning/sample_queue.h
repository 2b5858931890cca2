#pragma once
// The samples on their way from the sensor thread to the positioning thread. The queue is
// bounded: when the positioning thread falls behind by more than the limit, the oldest
// samples give way to the newest, since the newest decide the position shown.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "base/listener_list.h"
#include "routing/position_info.h"

class SampleQueue {
public:
    static constexpr size_t kDefaultLimit = 600; // a minute of fixes at 10 Hz

    explicit SampleQueue(size_t limit = kDefaultLimit) : limit_(limit == 0 ? 1 : limit) {}

    // Appends a copy; drops the oldest when full. Returns how many were dropped (0 or 1).
    size_t Push(const GpsData& sample)
    {
        MutexGuard guard(lock_);
        size_t dropped = 0;
        if (samples_.size() >= limit_) {
            samples_.pop_front();
            ++dropped_;
            dropped = 1;
        }
        samples_.push_back(sample);
        return dropped;
    }
    // Everything queued, oldest first; the queue is then empty.
    std::vector<GpsData> TakeAll()
    {
        MutexGuard guard(lock_);
        std::vector<GpsData> out(samples_.begin(), samples_.end());
        samples_.clear();
        return out;
    }
    size_t Size() const
    {
        MutexGuard guard(lock_);
        return samples_.size();
    }
    size_t Limit() const { return limit_; }
    // Samples dropped since construction.
    uint64_t DroppedCount() const
    {
        MutexGuard guard(lock_);
        return dropped_;
    }
    CountedMutex& Lock() const { return lock_; }

private:
    mutable CountedMutex lock_;
    std::deque<GpsData> samples_;
    size_t limit_;
    uint64_t dropped_ = 0;
};
