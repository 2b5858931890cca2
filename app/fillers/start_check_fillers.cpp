#include "app/fillers/start_check_fillers.h"

#include "app/general_helper.h"
#include "app/mapscreen/map.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/route/route_cmds.h"

namespace {

class CSimulationStateSource : public IFillerDataSource<CTextString> {
public:
    explicit CSimulationStateSource(std::unique_ptr<CCheckSimulationFormatter> formatter)
        : m_formatter(std::move(formatter))
    {
    }
    bool GetData(CTextString& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CCheckSimulationFormatter> m_formatter;
};

std::unique_ptr<IFillerDataSource<CTextString>> Wrap(std::unique_ptr<CCheckSimulationFormatter> formatter)
{
    if (!formatter) return nullptr;
    return std::make_unique<CSimulationStateSource>(std::move(formatter));
}

constexpr int32_t kWarningIcon = 2;

CNavMap& CheckedMap()
{
    auto* map = dynamic_cast<CNavMap*>(
        GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), CNavMap::kObjectId, CTextString("Map Object")));
    if (!map)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CCheckSimulationFillerCmd::Do: The map object is no map "
                                                            "control.\n"));
    return *map;
}

} // namespace

CCheckSimulationFillerCmd::CCheckSimulationFillerCmd(int32_t targetId,
                                                     std::unique_ptr<IFillerDataSource<CTextString>> formatter)
    : CFillerCmdOf<CTextString>(targetId, std::move(formatter))
{
}

CCheckSimulationFillerCmd::CCheckSimulationFillerCmd(int32_t targetId,
                                                     std::unique_ptr<CCheckSimulationFormatter> formatter)
    : CCheckSimulationFillerCmd(targetId, Wrap(std::move(formatter)))
{
}

void CCheckSimulationFillerCmd::Do()
{
    try {
        CFillerCmd::Do();
        if (!GetTarget() || !Source())
            throw CGUITrace::ReportError(
                "ERROR: ", CTextString("CCheckSimulationFillerCmd::Do(): The simulation-button object pointer is NULL "
                                       "or the formatter pointer is NULL.\n"));
        CTextString reason;
        const bool planned = Source()->GetData(reason);
        if (planned && reason.GetLength() == 0) {
            CGUICommandHandler::GetInstance()->AddCommand(new CStartSimulationCmd);
            CheckedMap().SetRouteEntry(false);
            return;
        }
        // Fade, not scrollable, one-shot.
        INavRequesters::Flags flags;
        flags.values[0] = 1;
        flags.values[2] = 1;
        navmgmt::ShowMessage(reason, kWarningIcon, CTextString("Ok"), nullptr, flags);
    } catch (...) {
        ReportCaught("CCheckSimulationFillerCmd::Do: Caught an exception.\n");
    }
}
