#include "navmgmt/tmc/tmc_settings_formatter.h"

#include <memory>
#include <string>

#include "appcore/hub_event.h"
#include "appcore/tmc_settings_category.h"
#include "appcore/ui_names.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/tmc/sign_post.h"

namespace {

constexpr const wchar_t* kScanKey = L"/Settings/TMC/RadioStationScan";
constexpr int32_t kNoTunerTextId = ui::TXT_TMC_NO_TUNER;

// Receiver status words.
constexpr int32_t kNoTuner = 0;
constexpr int32_t kTunerWithoutTmc = 1;
constexpr int32_t kTmcReceived = 2;

} // namespace

bool CTmcSettingsFormatter::GetData(TmcSettingsData& d)
{
    const std::shared_ptr<ITmcManager> tmc = navmgmt::TmcManager();
    int32_t status = kNoTuner;
    int32_t count = 0;
    int32_t frequency = 0;
    int32_t quality = 0;
    int32_t pi = 0;
    std::wstring name;
    if (tmc) {
        tmc->GetStatus(status, count);
        tmc->GetStationInfo(frequency, quality, name, pi);
    }

    if (status == kNoTuner) {
        d.reception = 3;
        d.frequency.Clear();
        const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
        d.station = texts ? texts->GetText(kNoTunerTextId) : CTextString();
    } else if (status == kTunerWithoutTmc || status == kTmcReceived) {
        // Quality 0 to 10; a value beyond leaves the caller's.
        if (quality == 0)
            d.reception = 3;
        else if (quality >= 1 && quality <= 4)
            d.reception = 0;
        else if (quality >= 5 && quality <= 7)
            d.reception = 2;
        else if (quality >= 8 && quality <= 10)
            d.reception = 1;
        // Units of 100 kHz: the last digit is the tenth of a megahertz. The point and the unit's
        // symbol as every other number of the interface shows them, never "101,7 Mhz".
        if (frequency != 0) {
            std::string text = std::to_string(frequency);
            text.insert(text.size() - 1, 1, '.');
            d.frequency = CTextString((text + " MHz").c_str());
        }
        d.station = name.empty() ? CTextString("...") : CTextString(name.c_str());
    }

    navmgmt::FillSettingsPage(m_category, d);
    return true;
}

void CTmcStationScanCmd::Execute()
{
    const std::shared_ptr<ITmcManager> tmc = navmgmt::TmcManager();
    if (!tmc)
        return;
    int32_t status = kNoTuner;
    int32_t count = 0;
    tmc->GetStatus(status, count);
    if (status == kNoTuner)
        return;
    const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    int32_t mode = -1;
    if (store)
        store->GetInt(kSettingsUser, kScanKey, mode);
    if (m_direction != 0 && m_direction != 1)
        return;
    switch (mode) {
    case 0:
        tmc->ControlTuner(m_direction == 0 ? 49 : 48, 1, -1);
        break;
    case 1:
        // The search in this mode ends the stored mode: the next search finds the next
        // station by itself (mode 0).
        if (store)
            store->SetInt(kSettingsUser, kScanKey, 0);
        tmc->ControlTuner(81, 1, -1);
        FlagTmcScanChange();
        navmgmt::FireEvent(HubEvent::TmcStation);
        break;
    case 2:
        tmc->ControlTuner(m_direction == 0 ? 17 : 16, 0, -1);
        break;
    default:
        break;
    }
}
