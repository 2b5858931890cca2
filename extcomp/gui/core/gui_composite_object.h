#pragma once
// An object with children. It owns them and keeps them in two orders: the child order (order
// of adding: ids, indexes, focus traversal, layout) and the drawing order (first drawn first,
// at the bottom; hit testing walks it from the top). A new composite is passive and not
// focusable.
#include <cstdint>

#include "extcomp/gui/core/gui_list.h"
#include "extcomp/gui/core/gui_object.h"

class CGUICompositeObject : public CGUIObject {
public:
    CGUICompositeObject();
    CGUICompositeObject(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);
    // Deletes every child first.
    ~CGUICompositeObject() override;

    CGUIObject* PickObject(int32_t x, int32_t y) override;
    bool FocusFirst() override;
    void HandleDraw(const CNavRect& clip) override;
    CGUIObject* GetObjectByID(int32_t id) override;
    void Layout() override;
    bool IsComposite() override { return true; }
    bool FocusNext() override;
    bool FocusPrevious() override;
    void FindNearestInDir(int32_t direction) override;

    bool DoFocusNext(CGUIObject* child, bool forward) override;
    bool DoFocusPrevious(CGUIObject* child, bool forward) override;
    // The object part, then the children.
    void ReadFromStream() override;

    // Store the size and lay the children out.
    virtual void SetWidth(int32_t width);
    virtual void SetHeight(int32_t height);
    // Appends the object to both orders and takes it from its previous parent; none throws.
    virtual void AddObject(CGUIObject* object);
    // Detaches a child without deleting it; false when it is not a child.
    virtual bool RemoveObject(CGUIObject* object);
    // Each: own flag for this composite, the other for every descendant.
    virtual void SetPassiveRecursively(bool own, bool children);
    virtual void SetInvisibleRecursively(bool own, bool children);
    virtual void SetGrayedOutRecursively(bool own, bool children);
    virtual void SetFocusableRecursively(bool own, bool children);
    virtual CGUIObject* GetObjectByIndex(uint32_t index);
    virtual CGUIObject* GetObjectByDrawIndex(uint32_t index);
    // Deletes every child.
    virtual void RemoveAllObjects();
    virtual int32_t GetIndexOfObject(CGUIObject* object);
    virtual int32_t GetDrawIndexOfObject(CGUIObject* object);
    // Moves a child to drawing position n (1 to the number of children); other n and objects
    // that are not children change nothing.
    virtual void SetDrawIndex(CGUIObject* object, int32_t n);
    virtual uint32_t GetNumberOfObjects();
    virtual void SetFocusContainer(bool value) { m_focusContainer = value; }

    bool IsFocusContainer() const { return m_focusContainer; }
    void SetPickThrough(bool value) { m_pickThrough = value; }
    bool IsPickThrough() const { return m_pickThrough; }
    // Moves a child to the top of the drawing order; none and non-children are ignored.
    void BringToFront(CGUIObject* child);
    // True for this composite and every object below it.
    bool ContainsObject(const CGUIObject* object);

protected:
    CGUIList<CGUIObject*> m_children;
    CGUIList<CGUIObject*> m_drawOrder;
    // Sequential traversal that reaches the last child wraps to the first.
    bool m_focusContainer = false;
    // A hit on the composite's own area falls through to what lies below.
    bool m_pickThrough = false;

private:
    void SetDefaults();
    // The shared body of DoFocusNext and DoFocusPrevious.
    bool Traverse(CGUIObject* child, bool forward, bool next);
};
