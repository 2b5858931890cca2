#include "app/commands/state_filler_builders.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/requester.h"
#include "app/commands/settings_command_builders.h"
#include "app/fillers/start_state_fillers.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"

void InstallStateFillerBuilders()
{
    GetRequesterBuilders().waitForGPSFillerCmd.Install(
        [](int32_t targetId, CGPSIndicatorFormatter* formatter, IWaitForGpsCancel* cancel) -> CGUICommand* {
            // The requester frees the formatter when this throws: take it only once the
            // filler can be registered.
            if (!CGUICommandHandler::GetInstance())
                throw CGUITrace::ReportError("ERROR: ", "CWaitForGPSFillerCmd: No command handler.\n");
            return new CWaitForGPSFillerCmd(targetId, std::unique_ptr<CGPSIndicatorFormatter>(formatter), cancel);
        });
    GetSettingsFillerBuilders().startIntroStateFillerCmd.Install([](int32_t targetId) -> CGUICommand* {
        return new CStartIntroStateFillerCmd(targetId, std::make_unique<CGPSIndicatorFormatter>());
    });
}
