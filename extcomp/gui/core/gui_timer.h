#pragma once
// Periodic calls for objects of the interface without threads or system timers. Each pass of
// the run loop measures the time since the previous one and calls DoAnimate on every object
// whose interval has run out, with the number of intervals that passed as a 16.16 factor.
// One per process; interface thread only, no lock.
#include <cstdint>

#include "extcomp/gui/core/gui_list.h"

class CGUIObject;

class CGUITimer {
public:
    // The single timer; CreateInstance does nothing when it exists.
    static void CreateInstance();
    static void DeleteInstance();
    static CGUITimer* GetInstance();

    CGUITimer(const CGUITimer&) = delete;
    CGUITimer& operator=(const CGUITimer&) = delete;
    virtual ~CGUITimer();

    // Milliseconds of the platform's 64-bit monotonic clock: it does not wrap, so timers and
    // the input source's press times stay right however long the device runs.
    virtual uint64_t GetTime();

    // Nothing when the object is already registered with a remaining time equal to this
    // interval; otherwise a new entry at the head. The object is not owned: whoever registers
    // it removes it before it is destroyed.
    void AddTimedObject(uint32_t interval, CGUIObject* object);
    // The first entry of the object, if any.
    void RemoveTimedObject(CGUIObject* object);
    // One step. DoAnimate may add and remove entries, also its own.
    void Process();

    // Entries, for diagnostics and tests.
    uint32_t GetEntryCount() const { return m_entries.GetCount(); }

protected:
    CGUITimer();

private:
    struct Entry {
        uint64_t remaining; // milliseconds until the next call
        uint64_t interval;
        CGUIObject* object;
    };

    CGUIList<Entry> m_entries;
    uint64_t m_lastTime = 0;
};
