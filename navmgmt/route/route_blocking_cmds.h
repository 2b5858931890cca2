#pragma once
// The route planning and map popups' levers on the session's route plan and on the blocking
// of the road ahead: move on to the plan's next point, calculate the whole plan, block or
// clear the route ahead over a length the map popup lists, make a plan point the target.
//
// The commands with a follow-up post it as their last action, before they remove
// themselves, as every command does; the handler deletes a command only after its Do, so the
// follow-up runs in a later pass either way.
#include <cstdint>

#include "navmgmt/frame/nav_command.h"

// The next unreached point counts as reached (without a simulation it leaves the plan), then
// guidance stops and the changed plan is calculated. Nothing when that point is the last.
class CStartRoutePlanCmd : public CNavCommand {
protected:
    void Execute() override;
};

// A plan of fewer than two points gets a message (text 566). Restart: the stored routes are
// forgotten and only the start stays reached.
class CCalculateRoutePlanCmd : public CNavCommand {
public:
    explicit CCalculateRoutePlanCmd(int32_t restart) : m_restart(restart) {}

protected:
    void Execute() override;

private:
    int32_t m_restart;
};

// Blocks the route ahead over the length in metres, only while guidance runs.
class CBlockRouteAheadCmd : public CNavCommand {
public:
    CBlockRouteAheadCmd(int32_t metres, CGUICommand* followUp) : CNavCommand(followUp), m_metres(metres) {}
    int32_t GetMetres() const { return m_metres; }

protected:
    void Execute() override;

private:
    int32_t m_metres;
};

class CClearRouteBlockingCmd : public CNavCommand {
public:
    explicit CClearRouteBlockingCmd(CGUICommand* followUp) : CNavCommand(followUp) {}

protected:
    void Execute() override;
};

// Index 0 is the plan's start; an index outside the plan changes nothing.
class CSelectRoutePlanPointCmd : public CNavCommand {
public:
    explicit CSelectRoutePlanPointCmd(int32_t index) : m_index(index) {}

protected:
    void Execute() override;

private:
    int32_t m_index;
};
