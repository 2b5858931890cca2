#include "app/commands/state_filler_builders.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/requester.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/settings_commands.h"
#include "app/fillers/oem_image_filler.h"
#include "app/fillers/start_state_fillers.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// The maker's picture formatter as the typed source its filler reads.
class COemImageIdSource : public IFillerDataSource<int32_t> {
public:
    explicit COemImageIdSource(COemImageIdFormatter* formatter) : m_formatter(formatter) {}
    bool GetData(int32_t& imageId) override { return m_formatter->GetData(imageId); }

private:
    std::unique_ptr<COemImageIdFormatter> m_formatter;
};

} // namespace

void InstallStateFillerBuilders()
{
    GetRequesterBuilders().waitForGPSFillerCmd.Install(
        [](ui::ObjectId targetId, CGPSIndicatorFormatter* formatter, IWaitForGpsCancel* cancel) -> CGUICommand* {
            // The requester frees the formatter when this throws: take it only once the
            // filler can be registered.
            if (!CGUICommandHandler::GetInstance())
                throw CGUITrace::ReportError("ERROR: ", "CWaitForGPSFillerCmd: No command handler.\n");
            return new CWaitForGPSFillerCmd(targetId, std::unique_ptr<CGPSIndicatorFormatter>(formatter), cancel);
        });
    GetSettingsFillerBuilders().startIntroStateFillerCmd.Install([](ui::ObjectId targetId) -> CGUICommand* {
        return new CStartIntroStateFillerCmd(targetId, std::make_unique<CGPSIndicatorFormatter>());
    });
    GetSettingsFillerBuilders().setAnimatedPopupImageIdCmd.Install(
        [](ui::ObjectId targetId, COemImageIdFormatter* formatter) -> CGUICommand* {
            auto source = std::make_unique<COemImageIdSource>(formatter);
            return new CNavSetAnimatedPopupImageIdCmd(targetId, std::move(source));
        });
}
