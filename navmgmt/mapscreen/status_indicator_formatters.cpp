/*
 * Turns the session, settings, TMC manager, trip log and power readings into small state numbers
 * for the status bar. The indicators share one hiding rule, AreStatusIndicatorsHidden, which reads
 * a per-resolution switch that counts only while the junction view is up. Most methods write their
 * hidden or unknown state first and overwrite it once a reading is found, so an early return
 * leaves a usable record. Nothing is cached between calls. The command at the end hands a
 * subscription to the event hub.
 */
#include "navmgmt/mapscreen/status_indicator_formatters.h"

#include <cwchar>
#include <memory>

#include "appcore/dialog_history.h"
#include "appcore/ui_names.h"
#include "navilib/log_facility.h"
#include "navmgmt/map/map_view_target.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/tmc/sign_post.h"

namespace navmgmt {

bool JunctionViewScreenSwitch(const wchar_t* name)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    // Without a junction view in front the switch has no say, so the settings are not even read.
    if (!session || !session->IsJunctionViewShown() || session->IsJunctionViewDismissed())
        return true;
    const six::RefCntPtr<CSettingsManager> store = Settings();
    if (!store)
        return true;
    int32_t width = 0;
    int32_t height = 0;
    store->GetScreenResolution(width, height);
    // The resolution is part of the key: at 800 by 480 the name "ETAInfo" gives
    // "/Settings/JunctionView/Screen@Res='800x480'/ETAInfo". The switch can therefore differ from
    // one screen size to another.
    wchar_t key[256];
    std::swprintf(key, 256, L"/Settings/JunctionView/Screen@Res='%ix%i'/%ls", width, height, name);
    bool on = true;
    if (!store->GetBool(kSettingsApplication, key, on))
        return true;
    return on;
}

uint32_t CompassLetterColour(uint32_t dialogColour)
{
    constexpr uint32_t kNightLetter = 0xE8E8E8;
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    // The night colour matters only while the map dialog is the current one in the history; over
    // other dialogs the caller's colour is returned unchanged.
    if (!history || history->GetCurrentIndex() != ui::DLG_MAP)
        return dialogColour;
    const std::shared_ptr<IMapViewTarget> map = MapViewTarget();
    return map && map->IsNightMode() ? kNightLetter : dialogColour;
}

bool AreStatusIndicatorsHidden()
{
    return !JunctionViewScreenSwitch(L"StatusIndicators");
}

} // namespace navmgmt

using namespace navmgmt;

bool CGPSIndicatorFormatter::GetData(GpsIndicatorData& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    // State 3 stands for every early return, and for a position whose fix class is kGpsNoData.
    out.state = 3;
    out.satellites = 0;
    if (!position || AreStatusIndicatorsHidden())
        return true;
    switch (position->GetFixClass()) {
    case kGpsNoData:
        break;
    case kGpsValidFix:
        out.state = 2;
        if (const GPSInfo* info = position->GetGPSInfo())
            out.satellites = static_cast<int16_t>(info->satellites);
        break;
    default:
        out.state = 1;
        break;
    }
    return true;
}

bool CVolumeIndicatorFormatter::GetData(VolumeIndicatorData& out)
{
    // Volume and mute are written even when the indicator is hidden; only the visible flag follows
    // the hiding rule. Without the application object both keep the caller's values.
    if (const std::shared_ptr<AppFunctionalityImpl> app = AppFunctionality())
        out.volume = static_cast<int16_t>(app->GetVolume());
    if (const std::shared_ptr<AppFunctionalityImpl> app = AppFunctionality())
        out.muted = app->IsMuted();
    out.visible = !AreStatusIndicatorsHidden();
    return true;
}

bool CTMCIndicatorFormatter::GetData(TmcIndicatorData& out)
{
    out.state = 3;
    out.count = 0;
    // Hidden: the manager is not made for an indicator nobody sees.
    if (AreStatusIndicatorsHidden())
        return true;
    const std::shared_ptr<ITmcManager> tmc = TmcManager();
    if (!tmc)
        return true;
    // Status 0 keeps the state 3 set above, and a status other than 0, 1 or 2 becomes state 0. The
    // count is passed on for status 2 alone.
    int32_t status = 0;
    int32_t count = 0;
    tmc->GetStatus(status, count);
    switch (status) {
    case 0:
        break;
    case 1:
        out.state = 1;
        break;
    case 2:
        out.state = 2;
        out.count = count;
        break;
    default:
        out.state = 0;
        break;
    }
    return true;
}

bool CLogbookIndicatorFormatter::GetData(int32_t& state)
{
    // State 0 needs a core, its log facility and an active trip; if one is lacking, 1 stands.
    state = 1;
    if (AreStatusIndicatorsHidden())
        return true;
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    const std::shared_ptr<ILogFacility> log = core ? core->GetWholeLogFacility(true) : nullptr;
    if (log && log->IsTripActive())
        state = 0;
    return true;
}

bool CCompassIndicatorFormatter::GetData(int32_t& state)
{
    // Starts as off, so without a settings store the compass is not shown.
    bool compass = false;
    if (const six::RefCntPtr<CSettingsManager> store = Settings())
        store->GetBool(kSettingsUser, L"/Settings/Display/Compass", compass);
    if (!compass || AreStatusIndicatorsHidden()) {
        state = 8;
        return true;
    }
    const std::shared_ptr<CNavSessionState> session = Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    // The course is used only from a valid fix; otherwise info is null and the compass is reported
    // as absent.
    const GPSInfo* info = position && position->GetFixClass() == kGpsValidFix ? position->GetGPSInfo() : nullptr;
    if (!info) {
        state = 8;
        return true;
    }
    // Sector k holds 45k - 23 to 45k + 21 degrees; sector 8 is north again.
    const int32_t sector = (static_cast<int16_t>(info->course) + 23) / 45;
    // A course of 100 gives 123 / 45 = 2. From 337 degrees on the quotient is 8, as in 360 / 45,
    // and folds back to north, 0.
    if (sector >= 0 && sector <= 7)
        state = sector;
    else if (sector == 8)
        state = 0;
    return true;
}

bool CBatteryIndicatorFormatter::GetData(int32_t& state)
{
    int32_t percent = 0;
    int32_t power = 0;
    if (const std::shared_ptr<CNavSessionState> session = Session())
        session->GetPowerState(percent, power);
    // Hiding is tested before the range check, so a hidden indicator reports 6 and true even for a
    // percentage above 100.
    if (AreStatusIndicatorsHidden()) {
        state = 6;
        return true;
    }
    if (percent > 100)
        return false;
    switch (power) {
    // The charge bands are 67 to 100, 34 to 66, 1 to 33, and exactly 0; 50 percent gives state 1.
    // The order of the tests supplies each band's upper bound.
    case 0:
        if (percent >= 67)
            state = 0;
        else if (percent >= 34)
            state = 1;
        else if (percent >= 1)
            state = 2;
        else if (percent == 0)
            state = 3;
        break;
    case 1:
        state = 6;
        break;
    case 2:
        state = 4;
        break;
    case 3:
        state = 5;
        break;
    default:
        if (percent == -1)
            state = 6;
        break;
    }
    return true;
}

void CSubscribeEventCmd::Execute()
{
    // Without a hub no subscription is made, and the caller gets no sign of it.
    if (const std::shared_ptr<CNavEventHub> hub = Hub())
        hub->Subscribe(m_kind, m_command, m_objectId);
}
