#include "extcomp/gui/core/gui_subject.h"

#include <memory>

#include "extcomp/gui/core/gui_trace.h"

CGUISubject::~CGUISubject()
{
    m_observers.Clear();
}

void CGUISubject::AddObserver(CGUIObserver* observer)
{
    if (!observer)
        throw CGUITrace::ReportError("ERROR: ", "CGUISubject::AddObserver: Trying to add NULL pointer.\n");
    m_observers.PushFront(observer);
}

void CGUISubject::RemoveObserver(CGUIObserver* observer)
{
    m_observers.Remove(observer);
}

void CGUISubject::NotifyObservers(const CTextString& text)
{
    const std::unique_ptr<char[]> latin1(text.ToLatin1());
    NotifyObservers(latin1.get());
}

void CGUISubject::NotifyObservers(const char* text)
{
    for (CGUIListSafeIterator<CGUIObserver*> it(m_observers); it.IsValid(); ++it)
        if (it.GetNode())
            (*it)->OnNotification(text);
}

void CGUISubject::NotifyObservers()
{
    for (CGUIListSafeIterator<CGUIObserver*> it(m_observers); it.IsValid(); ++it)
        if (it.GetNode())
            (*it)->OnNotification();
}
