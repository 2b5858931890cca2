#pragma once
// The route planning dialog's and the map popups' edits of the route plan: clear it, add or
// put in the current position or the home address, move or remove a point, load a stored
// route. Each change ends in the plan refresh: the road blocks of the last route lifted where
// the change asks for it, the plan handed to the map, hub kind 26.
#include <cstdint>

#include "navmgmt/frame/nav_command.h"

namespace navmgmt {
// The refresh after a change of the session's route plan.
void RefreshRoutePlan(bool liftBlocks);
} // namespace navmgmt

// Point sources.
constexpr int32_t kRoutePointPosition = 0;
constexpr int32_t kRoutePointHome = 1;
// Places of CRoutePlanActionCmd besides a point index.
constexpr int32_t kRoutePlaceAppend = -1;
constexpr int32_t kRoutePlaceAfterNext = -2;
constexpr int32_t kRoutePlaceBeforeNext = -3;

// Mode 0 asks first when the plan has more than one point; mode 1 clears. The follow-up is
// posted after a clear, and dropped when the user declines.
class CDeleteRouteCmd : public CNavCommand {
public:
    CDeleteRouteCmd(int32_t mode, CGUICommand* followUp) : m_mode(mode), m_next(followUp) {}

protected:
    void Execute() override;

private:
    int32_t m_mode;
    CGUICommand* m_next; // the handler's; posted by Execute itself, never on a question
};

class CRoutePlanActionCmd : public CNavCommand {
public:
    CRoutePlanActionCmd(int32_t source, int32_t place) : m_source(source), m_place(place) {}

protected:
    void Execute() override;

private:
    int32_t m_source;
    int32_t m_place;
};

// Without a fix and unconfirmed, the position source asks first.
class CReplaceRoutePointCmd : public CNavCommand {
public:
    CReplaceRoutePointCmd(int32_t index, int32_t source, int32_t confirmed)
        : m_index(index), m_source(source), m_confirmed(confirmed)
    {}

protected:
    void Execute() override;

private:
    int32_t m_index;
    int32_t m_source;
    int32_t m_confirmed;
};

class CMoveRoutePointCmd : public CNavCommand {
public:
    CMoveRoutePointCmd(int32_t index, int32_t offset) : m_index(index), m_offset(offset) {}

protected:
    void Execute() override;

private:
    int32_t m_index;
    int32_t m_offset;
};

class CRemoveRoutePointCmd : public CNavCommand {
public:
    CRemoveRoutePointCmd(int32_t index, int32_t confirmed) : m_index(index), m_confirmed(confirmed) {}

protected:
    void Execute() override;

private:
    int32_t m_index;
    int32_t m_confirmed;
};

// The stored route the user chose in the stored route list becomes the plan, its home and
// position points filled in. The follow-up runs once, unless a point could not be filled.
class CLoadStoredRouteCmd : public CNavCommand {
public:
    explicit CLoadStoredRouteCmd(CGUICommand* followUp) : m_next(followUp) {}

protected:
    void Execute() override;

private:
    CGUICommand* m_next; // the handler's
};
