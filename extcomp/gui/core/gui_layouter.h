#pragma once
// Positions one object relative to its parent when the object is laid out. The object owns
// its layouter and deletes it.
#include "extcomp/gui/core/gui_event_receiver.h"

class CGUILayouter : public CGUIStreamable {
public:
    // With an object, the layouter is stored in it.
    explicit CGUILayouter(CGUIObject* object = nullptr);

    virtual void DoLayout() = 0;
    // Binds the layouter to the object and stores it there.
    virtual void SetObject(CGUIObject* object);
    CGUIObject* GetObject() const { return m_object; }
    // The object joined a parent (called by the object after it did).
    virtual void ObjectAttached() {}

protected:
    CGUIObject* m_object = nullptr; // not owned
};
