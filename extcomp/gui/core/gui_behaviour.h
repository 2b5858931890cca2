#pragma once
// A receiver attached to one object that sees the object's events before the object does.
// The object owns it and deletes it.
#include "extcomp/gui/core/gui_event_receiver.h"

class CGUIBehaviour : public CGUIEventReceiver {
public:
    // With an owner, the behaviour attaches itself: the owner deletes its previous behaviour.
    explicit CGUIBehaviour(CGUIObject* owner = nullptr);

    // Stores the owner only; the owner attaches the behaviour itself.
    void SetObject(CGUIObject* owner) { m_owner = owner; }
    CGUIObject* GetObject() const { return m_owner; }

private:
    CGUIObject* m_owner = nullptr; // not owned
};
