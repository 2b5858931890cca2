// navi: the navigation program.
#include "app/builders.h"
#include "app/commands/app_core_commands.h"
#include "app/commands/destination_command_builders.h"
#include "app/commands/info_popup_commands.h"
#include "app/commands/map_command_builders.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/map_popup_filler_builders.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/logbook_status_builder.h"
#include "app/commands/pin_filler_builders.h"
#include "app/commands/pin_popup_command.h"
#include "app/commands/plugin_command_factory.h"
#include "app/commands/program_commands.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/requester.h"
#include "app/commands/resolution_command.h"
#include "app/commands/route_list_command_builders.h"
#include "app/commands/route_manager_cmd.h"
#include "app/commands/route_plan_handlers.h"
#include "app/commands/save_target_popup_command.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/settings_command_factory.h"
#include "app/commands/start_flow_commands.h"
#include "app/commands/state_filler_builders.h"
#include "app/commands/switch_dialog_builders.h"
#include "app/commands/tmc_filler_builders.h"
#include "app/commands/tmc_popup_commands.h"
#include "app/commands/voice_popup_command.h"
#include "app/fillers/app_core_fillers.h"
#include "app/fillers/button_command_fillers.h"
#include "app/fillers/demo_fillers.h"
#include "app/fillers/filler_services.h"
#include "app/fillers/info_popup_body_filler.h"
#include "app/fillers/map_field_fillers.h"
#include "app/fillers/map_mode_filler_builders.h"
#include "app/fillers/map_options_fillers.h"
#include "app/fillers/search_dialog_filler_cmd.h"
#include "app/fillers/settings_dialog_filler.h"
#include "app/fillers/status_fillers.h"
#include "app/hardware_key_queue.h"
#include "app/interface_frame.h"
#include "app/program_entry.h"
#include "app/start_up_services.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/history_searches.h"
#include "appcore/nav_app_core.h"
#include "appcore/settings_category_factory.h"
#include "appcore/view_canvas_impl.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navilib/navilib_core_impl.h"
#include "navmgmt/device/hardware_key_listener.h"
#include "navmgmt/map/map_dialog_history_entry.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/start/start_flow.h"
#include "platform/debug.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/window.h"
#include "program/extension.h"
#include "program/options.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The interface's error reports go to the debug output (ORVANTA_DEBUG); the last one tells a
// user why a start failed. Reports come from image-loading threads too.
class CTraceLog : public CGUIObserver {
public:
    void OnNotification(const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = text;
        plat::DebugOutputA(text);
    }
    std::string Last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

private:
    std::mutex m_mutex;
    std::string m_last;
};

// What the libraries below declare and the ones above implement, installed before the start.
void InstallServices()
{
    // The frame first: the fillers' services replace its filler-target lookup with theirs.
    InstallInterfaceFrame();
    InstallFillerServices();
    InstallSwitchDialogBuilders();
    InstallMenuScrollCommandBuilders();
    InstallPopupCommandBuilders();
    InstallRequesterBuilders();
    InstallDestinationCommandBuilders();
    InstallRouteListCommandBuilders();
    InstallRouteCommandBuilders();
    InstallMapCommandBuilders();
    InstallStateFillerBuilders();
    InstallSettingsCommandBuilders();
    // The settings pages' map style, map switch question and junction view size.
    InstallSettingsCommandFactory();
    InstallSearchDialogFillerBuilders();
    InstallInfoPopupFillerBuilders();
    InstallStatusFillerBuilders();
    InstallMapFieldFillerBuilders();
    InstallMapModeFillerBuilders();
    InstallAppCoreFillerFactory();
    InstallAppCoreCommands();
    // The add-on module's target and route plan, shown and calculated.
    InstallPluginCommandFactory();
    // The main object's slots: the settings store's and pages' hooks, the card's fatal stop,
    // the traffic command's recalculation and the dialog history's session commands.
    CNavAppCore::InstallServices();
    InstallButtonCommandFillerBuilders();
    InstallMapOptionsFillerBuilders();
    InstallDemoFillerBuilders();
    InstallMapOptionsCommandBuilders();
    InstallPinPopupCommandBuilders();
    InstallVoicePopupCommandBuilders();
    InstallTmcFillerBuilders();
    InstallPopupHandlerBuilders();
    InstallSettingsDialogFillerBuilder(GetSettingsFillerBuilders().settingsDialogFillerCmd);
    InstallCommandFactory();
    InstallProgramCommandBuilders();
    InstallRoutePlanHandlerBuilders();
    InstallRouteSwitchFillerBuilders();
    InstallInfoPopupCommandBuilders();
    InstallSaveTargetPopupCommandBuilders();
    InstallMapPopupFillerBuilders();
    InstallPinPopupFillerBuilders();
    InstallStartFlowCommands();
    InstallLogbookStatusFillerBuilder();

    // The map's history entry after the others: dialog 3 is its own.
    RegisterDialogHistoryEntries();
    // A target's town for the history's city result.
    InstallHistoryCitySearch();
    RegisterMapDialogHistoryEntry();
    navmgmt::InstallStartFlow();
    // The start-up command's POI picture store.
    InstallStartUpServices();
    navmgmt::InstallHardwareKeyListenerFactory();
    // The device key source drains the arrows and return the core's key listener queued.
    InstallHardwareKeyQueue();
    // The core behind its slots: the house number and crossing lists' search, the GPS
    // position as a target and the route manager's guidance state reach it only through them.
    InstallNaviLibCore(NaviLibCoreSetup());
    // The search lists' state codes and the nearby radii follow the open map's unit system.
    navmgmt::InstallMapUnitSystemSource();
    InstallSettingsCategoryFactory();
    InstallViewCanvasMaker();
}

// The program's options, applied; kGoOn to start, else the status to end with. A size that
// matches no block of the pack's configuration ends here, before any window opens.
int TakeOptions(program::IExtension& extension, int argc, char** argv, program::Options& options)
{
    const std::string name = extension.Name();
    const std::vector<program::ExtraOption> extras = extension.ExtraOptions();
    std::string error;
    if (!program::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), extras, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", name.c_str(), error.c_str(), program::Usage(name, extras).c_str());
        return program::kExitStatusUsage;
    }
    if (options.help) {
        std::fputs(program::Usage(name, extras).c_str(), stdout);
        return 0;
    }
    if (!program::ApplyOptions(options, error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return program::kExitStatusUsage;
    }
    int32_t width = 0, height = 0;
    plat::GetScreenSize(width, height);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (const auto blocks = program::ResolutionBlocks()) {
        if (std::find(blocks->begin(), blocks->end(), size) == blocks->end()) {
            std::string names;
            for (const std::string& block : *blocks)
                names += (names.empty() ? "" : ", ") + block;
            std::fprintf(stderr, "%s: BinaryConfig.xml has no block for %s; its blocks: %s\n", name.c_str(),
                         size.c_str(), names.empty() ? "none" : names.c_str());
            return program::kExitStatusUsage;
        }
    }
    return program::kGoOn;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the first thread: the device had 64 MB.
    plat::UseOneAllocatorHeap();
    program::IExtension& extension = program::Extension();
    program::Options options;
    if (const int status = TakeOptions(extension, argc, argv, options); status != program::kGoOn)
        return status;
    static CTraceLog log;
    CGUITrace::Instance().AddObserver(&log);
    InstallServices();
    if (const int status = extension.BeforeStart(options); status != program::kGoOn) {
        CGUITrace::Instance().RemoveObserver(&log);
        return status;
    }
    // The device's command line: what the options left, after the program's name.
    std::vector<const char*> deviceArguments = {argv[0]};
    for (const std::string& argument : options.passOn)
        deviceArguments.push_back(argument.c_str());
    int status = NaviMain(static_cast<int>(deviceArguments.size()), deviceArguments.data());
    if (status != 0) {
        const std::string last = log.Last();
        std::fprintf(stderr, "%s: the start failed%s%s", extension.Name(), last.empty() ? ".\n" : ": ", last.c_str());
        if (!last.empty() && last.back() != '\n')
            std::fputc('\n', stderr);
    } else {
        // A run that failed without a navigation core ends here, not in the navigation shutdown.
        status = plat::ShutdownExitStatus();
    }
    CGUITrace::Instance().RemoveObserver(&log);
    return status;
}
