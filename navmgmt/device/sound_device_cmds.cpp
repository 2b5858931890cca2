#include "navmgmt/device/sound_device_cmds.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/log_facility.h"
#include "navmgmt/device/logbook_cmds.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "platform/device_services.h"
#include "poi/poi_overmap_data.h"
#include "speech/app_functionality_impl.h"

namespace {

constexpr int32_t kAnnounceLouder = 0;
constexpr int32_t kAnnounceQuieter = 1;
constexpr uint32_t kDeviceInfoItem = 15;
const wchar_t kVolumeKey[] = L"/Settings/Sound/Volume";
const wchar_t kMuteKey[] = L"/Settings/Sound/Mute";

} // namespace

void CSetVolumeCmd::Execute()
{
    if (m_volume < 0 || m_volume > 100)
        return;
    const std::shared_ptr<AppFunctionalityImpl> sound = navmgmt::AppFunctionality();
    const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    bool mute = true;
    if (sound) {
        const int32_t previous = sound->GetVolume();
        sound->SetVolume(m_volume);
        if (m_volume == 0) {
            sound->SetMute(true);
        } else {
            // The same volume again counts as quieter.
            sound->Announce(m_volume > previous ? kAnnounceLouder : kAnnounceQuieter);
            mute = false;
        }
    } else {
        mute = m_volume == 0;
    }
    if (!store)
        return;
    if (!mute)
        store->SetInt(kSettingsUser, kVolumeKey, m_volume);
    store->SetBool(kSettingsUser, kMuteKey, mute);
    store->SetSavePending();
}

void CSetMuteCmd::Execute()
{
    if (const std::shared_ptr<AppFunctionalityImpl> sound = navmgmt::AppFunctionality())
        sound->SetMute(m_mute != 0);
    if (const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings()) {
        store->SetBool(kSettingsUser, kMuteKey, m_mute != 0);
        store->SetSavePending();
    }
}

bool CLogBookActiveFormatter::GetData(uint8_t& active)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<ILogFacility> log = core ? core->GetWholeLogFacility(true) : nullptr;
    active = log && log->IsTripActive() ? 1 : 0;
    return true;
}

bool CLogBookTripFormatter::GetData(LogBookTripData& out)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<ILogFacility> log = core ? core->GetWholeLogFacility(true) : nullptr;
    std::wstring comment;
    std::wstring purposeText;
    int32_t mileage = 0;
    if (!log || !log->IsTripActive() || !log->GetTripInfo(comment, mileage, purposeText))
        return false;
    const TripPurpose purpose = navmgmt::TripPurposeFromText(purposeText);
    if (purpose < 0)
        return false;
    out.purpose = purpose;
    out.comment = CTextString(comment.c_str());
    out.mileage = CTextString(navmgmt::LogbookMileageText(mileage).c_str());
    return true;
}

namespace navmgmt {

std::wstring LogbookMileageText(int32_t mileage)
{
    // The unit of a long distance in the user's system: "km" or "mi".
    return std::to_wstring(mileage) + L" " + PreciseDistance(10000.0f).GetUnitText();
}

} // namespace navmgmt

bool CDemoInactivityFormatter::GetData(int32_t& milliseconds)
{
    int32_t seconds = 0;
    if (const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings())
        store->GetInt(kSettingsApplication, L"/Settings/DemoPlayer/InactivityTimeSpan", seconds);
    // A span too long for the milliseconds counts as the longest one.
    milliseconds = static_cast<int32_t>(std::clamp<int64_t>(int64_t{seconds} * 1000, INT32_MIN, INT32_MAX));
    return true;
}

void CStartMediaPlayerCmd::Execute() {}

void CClearPoiPictureCacheCmd::Execute()
{
    if (const six::IntfPtr<IPoiImageStore> pictures = PoiOvermapData::Instance())
        pictures->ReleaseAllImages();
}

bool GetDeviceInfoText(wchar_t* buffer, uint32_t length)
{
    return plat::GetDeviceInfo(kDeviceInfoItem, buffer, length);
}
