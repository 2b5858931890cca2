#include "app/fillers/demo_fillers.h"

#include "app/builders.h"
#include "app/controls/demo_player.h"
#include "app/fillers/status_fillers.h"
#include "navmgmt/device/sound_device_cmds.h"

CDemoPlayerInitialFillerCmd::CDemoPlayerInitialFillerCmd(int32_t targetId,
                                                         std::unique_ptr<IFillerDataSource<int32_t>> formatter)
    : CFillerCmdOf<int32_t>(targetId, std::move(formatter))
{
}

void CDemoPlayerInitialFillerCmd::Do()
{
    try {
        CFillerCmd::Do();
        if (!GetTarget() || !Source()) return;
        int32_t milliseconds = 0;
        if (!Source()->GetData(milliseconds)) return;
        GetDemoPlayerState().inactivityTimeSpan = milliseconds;
    } catch (...) {
        ReportCaught("CDemoPlayerInitialFillerCmd::Do: Caught an exception.\n");
    }
}

CDemoPlayerFillerCmd::CDemoPlayerFillerCmd(int32_t targetId, std::unique_ptr<IFillerDataSource<DemoFrameData>> formatter)
    : CFillerCmdOf<DemoFrameData>(targetId, std::move(formatter))
{
}

void CDemoPlayerFillerCmd::Do()
{
    try {
        CFillerCmd::Do();
        auto* player = dynamic_cast<CNavDemoPlayer*>(GetTarget());
        if (!player || !Source()) return;
        DemoFrameData frame;
        if (!Source()->GetData(frame)) return;
        player->SetSlide(frame.frameTime, frame.picture);
    } catch (...) {
        ReportCaught("CDemoPlayerFillerCmd::Do: Caught an exception.\n");
    }
}

void InstallDemoFillerBuilders()
{
    GetAppBuilders().demoPlayerFillerCmd.Install([](int32_t targetId) -> CGUICommand* {
        auto source = std::make_unique<CFormatterSource<CDemoPlayerFrameFormatter, DemoFrameData>>(
            std::make_unique<CDemoPlayerFrameFormatter>());
        return new CDemoPlayerFillerCmd(targetId, std::move(source));
    });
    GetAppBuilders().demoPlayerInitialFillerCmd.Install([](int32_t targetId) -> CGUICommand* {
        auto source = std::make_unique<CFormatterSource<CDemoInactivityFormatter, int32_t>>(
            std::make_unique<CDemoInactivityFormatter>());
        return new CDemoPlayerInitialFillerCmd(targetId, std::move(source));
    });
}
