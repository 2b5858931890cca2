#pragma once
// The route list dialog's block and unblock buttons, the recalculation after the route
// options changed, the check whether an intermediate search result may be used, and whether
// the route may be simulated.
#include <cstdint>
#include <vector>

#include "appcore/session_cmds.h"
#include "base/text_string.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

// Flag k blocks the stretch from route description entry k to entry k + 1; then the plan is
// calculated again and running guidance restarted on it.
class CBlockRouteStretchesCmd : public CNavCommand {
public:
    explicit CBlockRouteStretchesCmd(std::vector<uint8_t> flags) : m_flags(std::move(flags)) {}

protected:
    void Execute() override;

private:
    std::vector<uint8_t> m_flags;
};

// Lifts every block and calculates the plan again; running guidance is not restarted.
class CUnblockRouteCmd : public CNavCommand {
protected:
    void Execute() override;
};

class CRecalculateRouteCmd : public CNavCommand {
protected:
    void Execute() override;
};

// True for a selected search result that can serve as a destination as it stands.
class CValidateIntermediateSearchResultCmd : public CConditionalCmd {
public:
    CValidateIntermediateSearchResultCmd(CGUICommand* ifValid, CGUICommand* ifNotValid, bool removeSelf)
        : CConditionalCmd(ifValid, ifNotValid, removeSelf)
    {}
    bool Condition() override;
};

// Empty when the route plan may be simulated, else why not (text 567, or 608 with the
// longest distance and 609). False without a route plan.
class CCheckSimulationFormatter : public CNavFormatter {
public:
    bool GetData(CTextString& out);
};
