/*
 * Decides whether a route simulation or a route calculation may start. Each of the two commands
 * reads one record through its source and, if the record allows it, posts the commands that start
 * the action and updates the map control directly. If not, the simulation check shows the reason
 * as a message, while the GPS check hands a new copy of itself to a requester that waits for the
 * fix. The concrete formatters are put behind the data source interface by small owning adapters,
 * so the commands also accept another source.
 */
#include "app/fillers/start_check_fillers.h"

#include "app/builders.h"
#include "app/general_helper.h"
#include "app/mapscreen/map.h"
#include "appcore/message_box_style.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// Owns the formatter and forwards to it without a null check, so it must be built over a real one.
class CSimulationStateSource : public IFillerDataSource<CTextString> {
public:
    explicit CSimulationStateSource(std::unique_ptr<CCheckSimulationFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(CTextString& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CCheckSimulationFormatter> m_formatter;
};

// Null stays null here: an adapter around a null formatter would pass the source check in Do and
// then fail inside GetData.
std::unique_ptr<IFillerDataSource<CTextString>> Wrap(std::unique_ptr<CCheckSimulationFormatter> formatter)
{
    if (!formatter)
        return nullptr;
    return std::make_unique<CSimulationStateSource>(std::move(formatter));
}

class CGpsStateSource : public IFillerDataSource<GpsIndicatorData> {
public:
    explicit CGpsStateSource(std::unique_ptr<CGPSIndicatorFormatter> formatter) : m_formatter(std::move(formatter)) {}
    bool GetData(GpsIndicatorData& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CGPSIndicatorFormatter> m_formatter;
};

using appcore::Post;

// className serves the error text alone. An object of another class under the map's id ends the
// run with an exception, so callers can use the reference without a test.
CNavMap& CheckedMap(const char* className)
{
    auto* map = dynamic_cast<CNavMap*>(
        GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), CNavMap::kObjectId, CTextString("Map Object")));
    if (!map)
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) + "::Do: The map object is no map control.\n");
    return *map;
}

} // namespace

CCheckSimulationFillerCmd::CCheckSimulationFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<IFillerDataSource<CTextString>> formatter)
    : CFillerCmdOf<CTextString>(targetId, std::move(formatter))
{}

CCheckSimulationFillerCmd::CCheckSimulationFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<CCheckSimulationFormatter> formatter)
    : CCheckSimulationFillerCmd(targetId, Wrap(std::move(formatter)))
{}

void CCheckSimulationFillerCmd::Do()
{
    RunDo("CCheckSimulationFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        // The frame is told to require nothing, so the target and the source are tested here
        // before use.
        if (!GetTarget() || !Source())
            throw CGUITrace::ReportError(
                "ERROR: ", CTextString("CCheckSimulationFillerCmd::Do(): The simulation-button object pointer is NULL "
                                       "or the formatter pointer is NULL.\n"));
        CTextString reason;
        const bool planned = Source()->GetData(reason);
        // Both conditions count: a true result with a text such as "No route" still leads to the
        // message, as does a false result.
        if (planned && reason.GetLength() == 0) {
            Post(new CStartSimulationCmd);
            CheckedMap("CCheckSimulationFillerCmd").SetRouteEntry(false);
            return;
        }
        // Fade, not scrollable, one-shot.
        INavRequesters::Flags flags;
        flags.values[0] = 1;
        flags.values[2] = 1;
        navmgmt::ShowMessage(reason, MessageBoxIcon::kInformation, CTextString("Ok"), nullptr, flags);
    });
}

CCheckGPSSignalFillerCmd::CCheckGPSSignalFillerCmd(std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter,
                                                   int32_t action)
    : CFillerCmdOf<GpsIndicatorData>(ui::ObjectId{}, std::move(formatter)), m_action(action)
{}

// A null formatter is passed on as a null source, which Do reports.
CCheckGPSSignalFillerCmd::CCheckGPSSignalFillerCmd(std::unique_ptr<CGPSIndicatorFormatter> formatter, int32_t action)
    : CCheckGPSSignalFillerCmd(formatter ? std::make_unique<CGpsStateSource>(std::move(formatter)) : nullptr, action)
{}

void CCheckGPSSignalFillerCmd::Do()
{
    // Target 0 is never found, so the base removes this check after every run.
    RunDo("CCheckGPSSignalFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        if (!Source())
            throw CGUITrace::ReportError(
                "ERROR: ", CTextString("CCheckGPSSignalFillerCmd::Do(): The formatter pointer is NULL.\n"));
        GpsIndicatorData record;
        // A failed read is treated like a missing fix. The retry takes over m_action but gets a
        // formatter of its own, since this command keeps the one it owns.
        if (!Source()->GetData(record) || record.state != kFixState) {
            // The requester posts the fresh check when the fix arrives or the user retries.
            auto* retry = new CCheckGPSSignalFillerCmd(std::make_unique<CGPSIndicatorFormatter>(), m_action);
            CGUICommand* requester = GetAppBuilders().waitForGPSRequester(retry, CTextString(), nullptr);
            if (requester)
                Post(requester);
            return;
        }
        // Looked up before the switch, so a missing map control throws before either action has
        // posted anything.
        CNavMap& map = CheckedMap("CCheckGPSSignalFillerCmd");
        switch (m_action) {
        case kCalculate:
            Post(new CCalculateRouteCmd(0));
            navmgmt::PostMapModeSwitch(CNavMap::kNormalMode);
            map.SetRouteEntry(false);
            break;
        case kCalculateAndGuide: {
            Post(new CStopNavigationCmd(nullptr, 0));
            Post(new CApplyStoredTargetCmd);
            Post(new CCalculateRouteToTargetCmd);
            // Route mode becomes the previous mode, which closing the toolbox returns to.
            map.SetMode(CNavMap::kCalculateRouteMode);
            map.SetMode(CNavMap::kScrollingMode);
            // Has to come after both mode changes, because the close returns to the mode they
            // leave as the previous one. Without a root or a button the click is skipped and the
            // route entry is still set.
            if (CGUI* root = CGUI::GetInstance())
                if (CGUIObject* close = root->GetObjectByID(kToolboxCloseButtonId))
                    close->DoClick(-1, -1);
            map.SetRouteEntry(true);
            break;
        }
        // Reached with a fix alone: without one, an unknown action is carried along by the retry
        // and reported later.
        default:
            throw CGUITrace::ReportError(
                "ERROR: ", CTextString("CCheckGPSSignalFillerCmd::Do: The action type is not correctly given.\n"));
        }
    });
}
