#pragma once
// The map matcher's memory: the last 100 samples with their candidates, newest first when
// walked, and the newest sample that was matched without dead reckoning.
#include <array>
#include <cstdint>

#include "positioning/match_candidate.h"

class SampleHistory {
public:
    static constexpr int32_t kCapacity = 100;

    void Push(const MatchSample& sample);
    // The newest sample; false when empty.
    bool First(MatchSample& out);
    // The next older one; false at the oldest.
    bool Next(MatchSample& out);
    bool NewestMatched(MatchSample& out) const;
    // The stored last matched sample when its best candidate has a link.
    bool LastMatched(MatchSample& out) const;
    bool IsOnLink(int32_t n) const;
    // The GPS course of the newest of up to n matched samples faster than 3 km/h (-1 when
    // none), with the sum of the course changes between them; 0 when an unmatched sample is
    // met before n were taken.
    int32_t CourseChange(int32_t n, int32_t& sum) const;
    bool AllWithin(int32_t n, float metres) const;
    bool HadSpeedAbove(int32_t kmh) const;
    // The speed from the newest matched sample to the candidate, when a second or more lies
    // between them.
    void RecalculatedSpeed(const MatchSample& sample, MatchCandidate& candidate) const;
    void Clear();
    int32_t GetCount() const { return count_; }

private:
    // Slot of the i-th newest sample (0 the newest); i below count_.
    int32_t Slot(int32_t i) const { return (head_ - i + kCapacity) % kCapacity; }

    std::array<MatchSample, kCapacity> ring_;
    int32_t count_ = 0;
    int32_t head_ = -1;
    int32_t cursor_ = 0;
    MatchSample lastMatched_;
};
