#pragma once
// The getter and setter of a member that several threads share under its owner's lock.
#include <utility>

#include "base/counted_mutex.h"

// A member read or written under its owner's lock: the getters and setters of state that
// several threads share.
template <class T> T LockedGet(CountedMutex& lock, const T& member)
{
    MutexGuard guard(lock);
    return member;
}

template <class T, class U> void LockedSet(CountedMutex& lock, T& member, U&& value)
{
    MutexGuard guard(lock);
    member = std::forward<U>(value);
}
