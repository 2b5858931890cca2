// navi: the navigation program.
#include "app/builders.h"
#include "app/my_gui.h"
#include "app/program_entry.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"

namespace {

// Stand-ins for the GUI commands of the start until their library joins the program: the
// switch does nothing, the taskbar command shows or hides as asked.
class CStartSwitchStandIn : public CGUICommand {
public:
    CStartSwitchStandIn() : CGUICommand(0) {}
    void Do() override {}
};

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

void InstallBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.navSwitchDialogCommand.Install(
        [](int32_t, int32_t, int32_t, bool, bool) -> CGUICommand* { return new CStartSwitchStandIn(); });
    builders.navShowTaskbarCommand.Install([](bool show) -> CGUICommand* { return new CShowTaskbarStandIn(show); });
}

} // namespace

int main(int argc, char** argv)
{
    InstallBuilders();
    return NaviMain(argc, argv);
}
