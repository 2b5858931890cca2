#pragma once
// The entry points through which input reaches an object or a behaviour. Each event entry
// returns true when it consumed the event; an unconsumed event goes on up the parents.
// Positions are 16.16 screen coordinates.
#include <cstdint>

class CGUIEvent;
class CGUIObject;

// What every streamed framework part starts with: it is deleted through its base and reads
// its record from the current stream reader.
class CGUIStreamable {
public:
    virtual ~CGUIStreamable() = default;
    virtual void ReadFromStream() {}
};

class CGUIEventReceiver : public CGUIStreamable {
public:
    // The left button was released over the object it was pressed on; (-1, -1) for Enter.
    virtual bool DoClick(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool DoLongClick(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool DoDoubleClick(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool DoButtonDown(int32_t /*x*/, int32_t /*y*/) { return false; }
    // The left button was released elsewhere than on the object it was pressed on.
    virtual bool DoButtonUp(int32_t /*x*/, int32_t /*y*/) { return false; }
    // Sequential focus traversal; child is the child the traversal comes from, or none when
    // it starts at this object.
    virtual bool DoFocusPrevious(CGUIObject* /*child*/, bool /*forward*/) { return false; }
    virtual bool DoFocusNext(CGUIObject* /*child*/, bool /*forward*/) { return false; }
    // Value steps of sliders and similar controls; the framework itself never sends them.
    virtual bool DoDecrease() { return false; }
    virtual bool DoIncrease() { return false; }
    virtual bool DoDrag(int32_t /*dx*/, int32_t /*dy*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    // Every event is offered here first.
    virtual bool DoUserEvent(CGUIEvent& /*event*/) { return false; }
};
