/*
 * Counts down a list of entries by the milliseconds between two Process calls and calls DoAnimate
 * on the objects whose time has run out. CreateInstance must come first, as GetInstance returns
 * null before it and after DeleteInstance.
 */
#include "extcomp/gui/core/gui_timer.h"

#include <cmath>

#include "extcomp/gui/core/gui_object.h"
#include "platform/clock.h"

namespace {

CGUITimer* g_instance = nullptr;

constexpr double kOne = 65536.0; // 1.0 in 16.16

} // namespace

void CGUITimer::CreateInstance()
{
    if (!g_instance)
        g_instance = new CGUITimer();
}

void CGUITimer::DeleteInstance()
{
    CGUITimer* timer = g_instance;
    g_instance = nullptr;
    delete timer;
}

CGUITimer* CGUITimer::GetInstance()
{
    return g_instance;
}

CGUITimer::CGUITimer() : m_lastTime(plat::GetTickCount64()) {}

CGUITimer::~CGUITimer() = default;

uint64_t CGUITimer::GetTime()
{
    return plat::GetTickCount64();
}

void CGUITimer::AddTimedObject(uint32_t interval, CGUIObject* object)
{
    // An entry just restarted by Process matches here, so an object that registers again with the
    // same interval from its DoAnimate gets no second entry. With 40 of 100 ms left, adding 100
    // does create one.
    for (auto it = m_entries.GetFirst(); it.IsValid(); ++it)
        if (it->object == object && it->remaining == interval)
            return;
    m_entries.PushFront(Entry{interval, interval, object});
}

void CGUITimer::RemoveTimedObject(CGUIObject* object)
{
    for (auto it = m_entries.GetFirst(); it.IsValid(); ++it) {
        if (it->object != object)
            continue;
        m_entries.Erase(it);
        return;
    }
}

void CGUITimer::Process()
{
    const uint64_t now = GetTime();
    const uint64_t elapsed = now - m_lastTime;
    m_lastTime += elapsed;
    // Entries added by a call go to the head, behind this walk; erased ones are stepped over.
    // A step from an erased entry goes to its successor.
    for (CGUIList<Entry>::SafeIterator it(m_entries); it.GetNode(); ++it) {
        Entry& entry = *it;
        if (static_cast<double>(entry.remaining) > static_cast<double>(elapsed)) {
            entry.remaining -= elapsed;
            continue;
        }
        // Interval 0 is due on every pass and has no quotient, so it passes -1.0 in 16.16.
        int32_t factor = -65536;
        if (entry.interval != 0) {
            const double interval = static_cast<double>(entry.interval);
            // With interval 100, 30 left and 250 elapsed: (100 - 30 + 250) / 100 = 3.2 intervals,
            // a factor of 209715.
            const double intervals =
                (interval - static_cast<double>(entry.remaining) + static_cast<double>(elapsed)) / interval;
            // A clock that jumped far must not overflow the factor.
            factor = static_cast<int32_t>(std::fmin(intervals * kOne, 2147483647.0));
        }
        // Restarted before the call, because DoAnimate may remove this entry. The full interval is
        // set; the overshoot is reported only in the factor.
        entry.remaining = entry.interval;
        entry.object->DoAnimate(factor);
    }
}
