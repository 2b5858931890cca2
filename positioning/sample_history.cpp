/*
 * Keeps the latest match samples in a fixed ring and answers questions about them, such as speed,
 * course change and distance from the road. Push overwrites the oldest entry once the ring is
 * full, and the queries scan from the newest sample backwards. First and Next share one stored
 * cursor, so only one walk can run at a time and First must begin it.
 */
#include "positioning/sample_history.h"

#include <cstdlib>

void SampleHistory::Push(const MatchSample& sample)
{
    // Held outside the ring, so a long run of unmatched or dead-reckoned samples cannot push it
    // out.
    if (sample.matched != 0 && sample.deadReckoned == 0)
        lastMatched_ = sample;
    head_ = head_ + 1 == kCapacity ? 0 : head_ + 1;
    if (count_ < kCapacity)
        ++count_;
    ring_[size_t(head_)] = sample;
}

bool SampleHistory::First(MatchSample& out)
{
    if (count_ == 0)
        return false;
    cursor_ = head_;
    out = ring_[size_t(cursor_)];
    return true;
}

bool SampleHistory::Next(MatchSample& out)
{
    if (count_ == 0)
        return false;
    int32_t next = cursor_ - 1;
    if (next < 0) {
        // Until the ring is full, slot 0 holds the oldest sample; wrapping would read unfilled
        // slots.
        if (count_ < kCapacity)
            return false;
        next = kCapacity - 1;
    }
    // In a full ring with head_ 2 the walk visits 2, 1, 0, kCapacity - 1 down to 3, then ends
    // here.
    if (next == head_)
        return false;
    cursor_ = next;
    out = ring_[size_t(cursor_)];
    return true;
}

bool SampleHistory::NewestMatched(MatchSample& out) const
{
    for (int32_t i = 0; i < count_; ++i) {
        const MatchSample& s = ring_[size_t(Slot(i))];
        if (s.matched != 0) {
            out = s;
            return true;
        }
    }
    return false;
}

bool SampleHistory::LastMatched(MatchSample& out) const
{
    if (!lastMatched_.HasLinkedBest())
        return false;
    out = lastMatched_;
    return true;
}

bool SampleHistory::IsOnLink(int32_t n) const
{
    int32_t seen = 0;
    for (int32_t i = 0; i < count_ && seen < n; ++i) {
        const MatchSample& s = ring_[size_t(Slot(i))];
        if (s.matched == 0 || !s.Best())
            continue;
        // Link -1 ends the scan, and the samples already seen decide the result.
        if (s.Best()->link == -1)
            break;
        if (s.Best()->onLink == 0)
            return false;
        ++seen;
    }
    return seen > 0;
}

// Adds to the caller's sum without resetting it; n usable samples give n - 1 differences. Returns
// the newest usable course, or -1 if there is none.
int32_t SampleHistory::CourseChange(int32_t n, int32_t& sum) const
{
    int32_t newest = -1;
    int32_t previous = -1;
    int32_t taken = 0;
    for (int32_t i = 0; i < count_ && taken < n; ++i) {
        const MatchSample& s = ring_[size_t(Slot(i))];
        if (s.matched == 0)
            return 0;
        if (!s.Best() || s.Best()->speed <= 3)
            continue;
        if (previous != -1)
            sum += AngleDifference(s.gps.course, previous);
        else
            newest = s.gps.course;
        previous = s.gps.course;
        ++taken;
    }
    return newest;
}

bool SampleHistory::AllWithin(int32_t n, float metres) const
{
    int32_t seen = 0;
    for (int32_t i = 0; i < count_ && seen < n; ++i) {
        const MatchSample& s = ring_[size_t(Slot(i))];
        if (s.matched == 0 || !s.Best())
            continue;
        if (s.Best()->distance < 0.0f || s.Best()->distance > metres)
            return false;
        ++seen;
    }
    // Also true when no sample qualified, for example on an empty history.
    return true;
}

bool SampleHistory::HadSpeedAbove(int32_t kmh) const
{
    for (int32_t i = 0; i < count_; ++i) {
        const MatchSample& s = ring_[size_t(Slot(i))];
        if (s.matched != 0 && s.Best() && s.Best()->speed > kmh)
            return true;
    }
    return false;
}

void SampleHistory::RecalculatedSpeed(const MatchSample& sample, MatchCandidate& candidate) const
{
    MatchSample newest;
    if (!NewestMatched(newest) || !newest.Best())
        return;
    const float d = AreaDistance(newest.Best()->matched, candidate.matched);
    const int64_t t = std::llabs(int64_t(sample.gps.fixTime) - int64_t(newest.gps.fixTime));
    // Metres over seconds to km/h: 50 m in 2 s gives 50 * 3600 / 2000 = 90. Equal fix times leave
    // the speed unchanged, avoiding a division by zero.
    if (t >= 1)
        candidate.speed = int16_t(int64_t(d * 3600.0f / float(t * 1000)));
}

void SampleHistory::Clear()
{
    count_ = 0;
    // Makes the next Push write slot 0.
    head_ = -1;
    cursor_ = 0;
}
