#pragma once
// What the map screen's controls post when the user zooms, drags the map, taps one of the
// map's buttons or asks to see the route or the destination: each command acts once on the
// map (map_view_target.h) and the session state, on the interface thread, and keeps nothing
// between two runs.
#include <cstdint>

#include "navmgmt/frame/nav_command.h"

// Hub kinds these commands fire.

// The zoom step before the current one; at the first step nothing changes but the redraw.
class CZoomInMapCmd : public CNavCommand {
protected:
    void Execute() override;
};

// The zoom step after the current one; at the last step nothing changes but the redraw.
class CZoomOutMapCmd : public CNavCommand {
protected:
    void Execute() override;
};

// The session's route plan fitted into the route rectangle (the whole view without one):
// the whole route without guidance, the part still ahead while guidance runs.
class CShowRouteOnMapCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Without a current position nothing happens.
class CCentreMapOnPositionCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Speaks the current advice again; a junction view the user hid comes back, else a selected
// map object is shown again.
class CRepeatAdviceCmd : public CNavCommand {
protected:
    void Execute() override;
};

// The current target highlighted on the map; without one a message (text 565) and no redraw.
class CShowTargetOnMapCmd : public CNavCommand {
protected:
    void Execute() override;
};

// That part of the map fills the view: pixels of the map view.
class CSetMapViewRectCmd : public CNavCommand {
public:
    CSetMapViewRectCmd(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {}
    int32_t GetLeft() const { return m_left; }
    int32_t GetTop() const { return m_top; }
    int32_t GetRight() const { return m_right; }
    int32_t GetBottom() const { return m_bottom; }

protected:
    void Execute() override;

private:
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
};

// Ends the drawing pause the map widget sets while the pen is down.
class CResumeMapDrawingCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Hiding fires hub kind 23 (through the session state).
class CSetJunctionViewHiddenCmd : public CNavCommand {
public:
    explicit CSetJunctionViewHiddenCmd(bool hidden) : m_hidden(hidden ? 1 : 0) {}

protected:
    void Execute() override;

private:
    uint8_t m_hidden;
};
