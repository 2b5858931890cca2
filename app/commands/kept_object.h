#pragma once
// An object pointer a multi-pass command keeps from one pass to the next. It is held through
// the event handler's deletion watch: when the object is deleted (a dialog replaced while a
// menu moves) it is forgotten and marked gone, so no pass ever follows a freed address, nor
// mistakes a new object at the same address for it. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_object.h"

class CKeptObject : public IObjectDeletionWatcher {
public:
    CKeptObject() = default;
    CKeptObject(const CKeptObject&) = delete;
    CKeptObject& operator=(const CKeptObject&) = delete;
    ~CKeptObject() { Forget(); }

    // None forgets; gone is cleared either way.
    void Hold(CGUIObject* object)
    {
        Forget();
        m_object = object;
        if (m_object)
            if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
                events->AddDeletionWatcher(this);
    }
    void Forget()
    {
        if (m_object)
            if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
                events->RemoveDeletionWatcher(this);
        m_object = nullptr;
        m_gone = false;
    }

    CGUIObject* Get() const { return m_object; }
    // The held object was deleted since it was given.
    bool IsGone() const { return m_gone; }
    // Clears the gone mark, so that the next pass looks the object up afresh.
    void ForgetIfGone()
    {
        if (m_gone)
            Forget();
    }

    void OnObjectDeleted(CGUIObject* object) override
    {
        // Told while the object is being deleted, so the address still names it.
        if (!m_object || object != m_object)
            return;
        if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
            events->RemoveDeletionWatcher(this);
        m_object = nullptr;
        m_gone = true;
    }

private:
    CGUIObject* m_object = nullptr;
    bool m_gone = false;
};

// The kept object, looked up by id on the root when none is held. A missing one is reported
// with the missing text and thrown; one deleted since it was kept is reported as gone (the
// class name given) and thrown, never looked up again in the same run.
CGUIObject* NeedKeptObject(CKeptObject& kept, int32_t id, const char* className, const char* missingText);

// The object by id on the root, or none.
CGUIObject* FindRootObject(int32_t id);
// Reported with "ERROR: " and thrown when missing.
CGUIObject* NeedRootObject(int32_t id, const char* missingText);
// Moves the object to the top of its parent's drawing order.
void BringObjectToFront(CGUIObject* object);

// The start animation's ending: both animators stopped at the end of their sequence and
// deleted, then the start dialog (74) from the start-up folder put on the root. A dialog that
// does not load is reported by the factory and left out.
void EndStartAnimation();
