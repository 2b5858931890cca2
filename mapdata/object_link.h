#pragma once
// A counted link through which what outlives its maker (map objects, iterators, cursors)
// reaches it. The maker detaches the link when it goes; afterwards With answers false
// instead of calling into freed memory.
#include "base/read_write_lock.h"
#include "base/ref_cnt_ptr.h"

template <class T> class ObjectLink {
public:
    explicit ObjectLink(T* target) : target_(target) {}
    ObjectLink(const ObjectLink&) = delete;
    ObjectLink& operator=(const ObjectLink&) = delete;

    // Calls use(target) while the target lives and returns true; false once it is gone.
    template <class Use> bool With(Use use)
    {
        ReadLockGuard guard(lock_);
        if (!target_)
            return false;
        use(*target_);
        return true;
    }
    // Waits for calls in progress. Never called by a thread inside With.
    void Detach()
    {
        WriteLockGuard guard(lock_);
        target_ = nullptr;
    }

private:
    ReadWriteLock lock_;
    T* target_; // guarded by lock_
};
