// navi: the navigation program.
#include "app/builders.h"
#include "app/commands/switch_dialog_builders.h"
#include "app/fillers/filler_services.h"
#include "app/fillers/info_popup_body_filler.h"
#include "app/fillers/search_dialog_filler_cmd.h"
#include "app/interface_frame.h"
#include "app/my_gui.h"
#include "app/program_entry.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/settings_category_factory.h"
#include "appcore/view_canvas_impl.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command.h"
#include "navmgmt/device/hardware_key_listener.h"
#include "navmgmt/map/map_dialog_history_entry.h"
#include "navmgmt/start/start_flow.h"

namespace {

// Stand-in for the taskbar command until its class joins the commands: it shows or hides as
// asked when it runs.
class CShowTaskbarStandIn : public CGUICommand {
public:
    explicit CShowTaskbarStandIn(bool show) : CGUICommand(0), m_show(show) {}
    void Do() override
    {
        auto* gui = dynamic_cast<CMyGUI*>(CGUI::GetInstance());
        ShowTaskbar(gui ? gui->GetWindow() : nullptr, m_show);
    }

private:
    bool m_show;
};

// What the libraries below declare and the ones above implement, installed before the start.
void InstallServices()
{
    // The frame first: the fillers' services replace its filler-target lookup with theirs.
    InstallInterfaceFrame();
    InstallFillerServices();
    InstallSwitchDialogBuilders();
    InstallSearchDialogFillerBuilders();
    InstallInfoPopupFillerBuilders();
    GetAppBuilders().navShowTaskbarCommand.Install(
        [](bool show) -> CGUICommand* { return new CShowTaskbarStandIn(show); });

    // The map's history entry after the others: dialog 3 is its own.
    RegisterDialogHistoryEntries();
    RegisterMapDialogHistoryEntry();
    navmgmt::InstallStartFlow();
    navmgmt::InstallHardwareKeyListenerFactory();
    InstallSettingsCategoryFactory();
    InstallViewCanvasMaker();
}

} // namespace

int main(int argc, char** argv)
{
    InstallServices();
    return NaviMain(argc, argv);
}
