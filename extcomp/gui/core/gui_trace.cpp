#include "extcomp/gui/core/gui_trace.h"

#include <mutex>

CGUITrace& CGUITrace::Instance()
{
    static CGUITrace trace;
    return trace;
}

CGUIException CGUITrace::ReportError(const CTextString& prefix, const CTextString& text)
{
    return ReportError(Instance(), prefix, text);
}

CGUIException CGUITrace::ReportError(CGUISubject& subject, const CTextString& prefix, const CTextString& text)
{
    const CTextString joined = prefix + text;
    // On the trace, one report's passes stay together against other reporting threads.
    std::unique_lock<plat::CriticalSection> lock;
    if (auto* trace = dynamic_cast<CGUITrace*>(&subject))
        lock = std::unique_lock(trace->m_lock);
    try {
        subject.NotifyObservers(joined);
    } catch (const CGUIException& thrown) {
        // An observer's failure does not end the report: the others hear about it instead.
        // A second failure in that pass is dropped, so a report always returns.
        try {
            subject.NotifyObservers(thrown.GetMessage());
        } catch (const CGUIException&) {
        }
    }
    return CGUIException(joined);
}

void CGUITrace::AddObserver(CGUIObserver* observer)
{
    std::lock_guard lock(m_lock);
    CGUISubject::AddObserver(observer);
}

void CGUITrace::RemoveObserver(CGUIObserver* observer)
{
    std::lock_guard lock(m_lock);
    CGUISubject::RemoveObserver(observer);
}

void CGUITrace::NotifyObservers(const CTextString& text)
{
    std::lock_guard lock(m_lock);
    CGUISubject::NotifyObservers(text);
}

void CGUITrace::NotifyObservers(const char* text)
{
    std::lock_guard lock(m_lock);
    CGUISubject::NotifyObservers(text);
}

void CGUITrace::NotifyObservers()
{
    std::lock_guard lock(m_lock);
    CGUISubject::NotifyObservers();
}
