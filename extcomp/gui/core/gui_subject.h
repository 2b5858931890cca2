#pragma once
// The framework's observer pattern: a subject calls its observers, the one added last first.
// The subject does not own its observers; one observer may be attached more than once.
#include "base/text_string.h"
#include "extcomp/gui/core/gui_list.h"

class CGUIObserver {
public:
    virtual ~CGUIObserver() = default;
    virtual void OnNotification(const char* /*text*/) {}
    virtual void OnNotification() {}
};

class CGUISubject {
public:
    CGUISubject() = default;
    CGUISubject(const CGUISubject&) = delete;
    CGUISubject& operator=(const CGUISubject&) = delete;
    // Empties the list; the observers are not told.
    virtual ~CGUISubject();

    // Attaches at the head of the list. A null observer is reported and thrown.
    virtual void AddObserver(CGUIObserver* observer);
    // Detaches the first occurrence; nothing when absent.
    virtual void RemoveObserver(CGUIObserver* observer);
    // Passes the Latin-1 form on; characters above U+00FF are dropped.
    virtual void NotifyObservers(const CTextString& text);
    virtual void NotifyObservers(const char* text);
    virtual void NotifyObservers();

    uint32_t GetObserverCount() const { return m_observers.GetCount(); }

private:
    // Walked with a registered iterator, so an observer may leave during a pass.
    CGUIList<CGUIObserver*> m_observers;
};
