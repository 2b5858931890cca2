#pragma once
// Per-thread message queues, as the device gives them: a thread gets its queue the first time
// it fetches (or asks for one explicitly), other threads post to it by thread id, and the queue
// goes away with its thread. Messages are fetched in posting order, optionally only those of a
// range of numbers.
#include <cstdint>

#include "platform/sync.h"

namespace plat {

struct ThreadMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Gives the calling thread its queue when it has none yet.
void CreateThreadMessageQueue();
// False when the thread has no queue: it never fetched a message yet, or it has ended.
bool PostThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
// The oldest message numbered first..last (both 0: any), removed from the calling thread's
// queue (created when missing); waits up to the time-out for one. False on time-out.
bool GetThreadMessage(ThreadMessage& out, uint32_t first, uint32_t last, uint32_t milliseconds = kInfinite);
// Fetches of the thread's queue waiting for a message now (0 without a queue). A post made
// once a test sees its fetch counted here wakes that fetch, whatever the timing.
uint32_t ThreadMessageWaiters(uint32_t threadId);

} // namespace plat
