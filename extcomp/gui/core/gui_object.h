#pragma once
// The base of every element of the interface: a rectangle inside its parent with an id, four
// arrow-key neighbours, state flags and an optional behaviour and layouter. Positions and
// sizes are 16.16 fixed point in pixels, relative to the parent's top-left corner.
// Interface thread only; no lock.
#include <cstdint>

#include "extcomp/gui/core/gui_event_receiver.h"
#include "extcomp/gui/core/nav_rect.h"

class CGUIBehaviour;
class CGUICompositeObject;
class CGUILayouter;

class CGUIObject : public virtual CGUIEventReceiver {
public:
    // Directions of the arrow keys and the directional focus search.
    enum Direction : int32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
    // A neighbour id that keeps the focus where it is for that key.
    static constexpr int32_t kNoMove = -4;

    // Nothing set, no parent, no invalidation (the factory's and derived classes' form).
    CGUIObject();
    // Joins the parent when one is given and invalidates the new area.
    CGUIObject(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);
    CGUIObject(const CGUIObject&) = delete;
    CGUIObject& operator=(const CGUIObject&) = delete;
    // Leaves the parent, tells the event handler and invalidates the area it covered.
    ~CGUIObject() override;

    // A parent other than the current one takes the object over.
    virtual void Reposition(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent);
    virtual void SetParent(CGUICompositeObject* parent);
    // The object under a screen point (16.16), judged by the geometry of the last drawing.
    virtual CGUIObject* PickObject(int32_t x, int32_t y);
    virtual bool FocusFirst();
    virtual void HandleDraw(const CNavRect& clip);
    // The object's own content; the base draws nothing.
    virtual bool DoDraw() { return false; }
    virtual void DoAnimate(int32_t /*elapsed*/) {}
    virtual bool SetFocus();
    // Asked before the focus moves away; false keeps it here.
    virtual bool ReleaseFocus();
    virtual CGUIObject* GetObjectByID(int32_t id);
    virtual void Layout();
    virtual bool IsFocusable();
    virtual bool IsAvailable();
    virtual bool IsVisible();
    virtual bool IsReachable();
    virtual bool HasFocus();
    virtual bool IsHighlighted();
    virtual bool IsPressed();
    virtual bool IsGrayedOut();
    virtual bool IsInvisible();
    virtual bool IsPassive();
    virtual void SetGrayedOut(bool value);
    virtual void SetInvisible(bool value);
    virtual void SetPassive(bool value);
    virtual void SetFocusable(bool value);
    virtual void SetFocusBoundary(bool value);
    virtual bool IsFocusBoundary();
    virtual bool IsComposite() { return false; }
    virtual bool FocusNext();
    virtual bool FocusPrevious();
    virtual void Invalidate();
    virtual void FindNearestInDir(int32_t direction);

    bool DoFocusNext(CGUIObject* child, bool forward) override;
    bool DoFocusPrevious(CGUIObject* child, bool forward) override;
    // The object record of a dialog stream.
    void ReadFromStream() override;

    void SetID(int32_t id) { m_id = id; }
    int32_t GetID() const { return m_id; }
    bool IsDescendantOf(const CGUIObject* ancestor) const;
    // Deletes the previous behaviour and binds the new one.
    void SetBehaviour(CGUIBehaviour* behaviour);
    CGUIBehaviour* GetBehaviour() const { return m_behaviour; }
    // Stores the layouter; the previous one is neither deleted nor unbound.
    void SetLayouter(CGUILayouter* layouter) { m_layouter = layouter; }
    CGUILayouter* GetLayouter() const { return m_layouter; }
    // Adds the object's area, cut to its parent's, to the screen's invalid area.
    void InvalidateArea();
    // The same for the rectangle of the last drawing too: what hiding or removing must clear.
    void InvalidateDrawnArea();
    // Whether this object lies in the direction as seen from the focused object.
    bool IsInDirection(int32_t direction);

    // Neighbour id for a direction (0 left, 1 right, 2 up, 3 down); 0 outside them.
    int32_t GetNeighbourID(int32_t direction) const;
    void SetNeighbourID(int32_t direction, int32_t id);

    CGUICompositeObject* GetParent() const { return m_parent; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetScreenOffsetX() const { return m_screenOffsetX; }
    int32_t GetScreenOffsetY() const { return m_screenOffsetY; }
    // From the current geometry: where the object is now.
    CNavRect GetScreenRect() const;
    // From the geometry of the last drawing: where the user saw it.
    CNavRect GetDrawnScreenRect() const;

protected:
    // The composite's recursive setters use the plain flag setters of this class.
    friend class CGUICompositeObject;
    // Lays the object out by its fields, without a redraw.
    friend class CGUIAnchorLayouter;

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    CGUICompositeObject* m_parent = nullptr; // not owned
    CGUIBehaviour* m_behaviour = nullptr;    // owned
    CGUILayouter* m_layouter = nullptr;      // owned
    int32_t m_id = 0;
    int32_t m_rightID = 0;
    int32_t m_leftID = 0;
    int32_t m_downID = 0;
    int32_t m_upID = 0;
    int32_t m_drawnWidth = 0;
    int32_t m_drawnHeight = 0;
    int32_t m_drawnX = 0;
    int32_t m_drawnY = 0;
    int32_t m_screenOffsetX = 0; // screen position of the parent's top-left corner
    int32_t m_screenOffsetY = 0;
    bool m_focusBoundary = false;
    bool m_focusable = true;
    bool m_grayedOut = false;
    bool m_invisible = false;
    bool m_passive = false;

    // Process-wide state of the sequential traversal: the first object that tried to take
    // the focus (a traversal that comes back to it stops) and the object whose subtree the
    // traversal must not leave. Both live only while a traversal runs.
    static CGUIObject* s_traversalStart;
    static CGUIObject* s_boundaryHolder;

    // Keeps the traversal state for the outermost traversal call only, so a later traversal
    // never compares with an object of an earlier one.
    class TraversalScope {
    public:
        TraversalScope();
        ~TraversalScope();
        TraversalScope(const TraversalScope&) = delete;
        TraversalScope& operator=(const TraversalScope&) = delete;
    };

    // The cycle check: false when the traversal has come back to this object.
    bool EnterTraversal();
    bool StepFocus(CGUIObject* child, bool next);
    // The first of this object and its ancestors below the top that holds the traversal in.
    CGUIObject* FindBoundaryHolder();
    bool IsFocusContainerComposite();

    CNavRect CurrentScreenRect() const;
    // The current rectangle cut to the parent's: what InvalidateArea adds.
    CNavRect CurrentArea() const;
    // Centre of the drawn geometry on the screen, 16.16.
    int64_t CentreX() const;
    int64_t CentreY() const;
};
