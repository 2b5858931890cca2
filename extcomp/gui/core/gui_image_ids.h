#pragma once
// The image ids a control holds, paired with the resource manager: every id held was
// requested, and exactly those are given back. Without a resource manager nothing is counted.
#include <cstddef>
#include <cstdint>

// Requests every id or none: when one request fails (an id outside the table), the ones
// already made are given back and the failure goes on.
void RequestImageIds(const int32_t* ids, size_t count);
// Gives the ids back; never throws, since destructors call it.
void FreeImageIds(const int32_t* ids, size_t count) noexcept;
// Takes the next ids in place of the held ones: the new are requested first (all or none, so
// a failure leaves the held ones as they were), then the old are given back.
void ReplaceImageIds(int32_t* held, const int32_t* next, size_t count);
