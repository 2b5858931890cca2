/*
 * Fills the TMC and GPS settings pages with items bound to keys in the user settings, and carries
 * TMC choices to the tuner. While the page is open, ApplyLive compares the chosen scan mode with
 * the last known one and acts on a difference; Save later writes every item and the current
 * station. FlagTmcScanChange reverses the direction once: the next ApplyLive that meets the scan
 * option copies the stored mode to the page.
 */
#include "appcore/tmc_settings_category.h"

#include <atomic>
#include <memory>
#include <string>

#include "base/services/navilib_core.h"
#include "base/services/tmc_manager.h"
#include "base/settings_manager.h"
#include "positioning/gps_ports.h"

namespace {

constexpr const wchar_t* kScanKey = L"/Settings/TMC/RadioStationScan";

// Shared by FlagTmcScanChange, which sets it, and ApplyLive, which clears it. Being a local
// static, it is initialised on first use, whichever of them comes first.
std::atomic<bool>& ScanChanged()
{
    static std::atomic<bool> flag{false};
    return flag;
}

// Null when there is no core, so callers test the result before use.
std::shared_ptr<ITmcManager> TmcManager()
{
    std::shared_ptr<INaviLibCore> core = GetNaviLibCore();
    return core ? core->GetTMCManager(true) : nullptr;
}

struct Station {
    int32_t frequency = 0;
    int32_t quality = 0;
    std::wstring name;
    int32_t pi = 0;
};

Station CurrentStation(ITmcManager& tmc)
{
    Station station;
    tmc.GetStationInfo(station.frequency, station.quality, station.name, station.pi);
    return station;
}

// Offers the ports the list reports, ending at the first negative port number; with no ports the
// item has no entries. The caller still has to load the stored value.
std::unique_ptr<IntOptionItem> PortItem(int32_t id, const wchar_t* key)
{
    auto item = std::make_unique<IntOptionItem>(id, kOptionTextList, kSettingsUser, key, 0);
    SerialPortList ports;
    for (; ports.GetPort() >= 0; ports.Next())
        item->AddEntry(ports.GetPort(), ports.GetDisplayText(L"COM"));
    return item;
}

} // namespace

void FlagTmcScanChange()
{
    ScanChanged() = true;
}

// --- TMC ---

TmcSettingsCategory::TmcSettingsCategory()
{
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    auto scan = std::make_unique<IntOptionItem>(kTmcScanOptionId, kOptionTextList, kSettingsUser, kScanKey, 678);
    scan->AddEntry(0, GetLocalisedText(194));
    scan->AddEntry(1, GetLocalisedText(245));
    scan->AddEntry(2, GetLocalisedText(244));
    // Load must come before AddItem, since the move leaves the local pointer null.
    scan->GetBinder().Load();
    AddItem(std::move(scan));
    // The starting point for ApplyLive, which treats only a different mode as a change.
    if (store)
        store->GetInt(kSettingsUser, kScanKey, m_currentScanMode);
    auto recalculation = std::make_unique<BoolOptionItem>(kTmcRecalculationOptionId, kOptionTextList, kSettingsUser,
                                                          L"/Settings/TMC/AutoRecalculation", 679);
    recalculation->AddEntry(true, GetLocalisedText(226));
    recalculation->AddEntry(false, GetLocalisedText(227));
    recalculation->GetBinder().Load();
    AddItem(std::move(recalculation));
    if (store)
        store->ReadTmcScan();
}

// Options and items are paired by index, so the page must list its options in the order the
// constructor added the items.
bool TmcSettingsCategory::ApplyLive(CDialogPage& options)
{
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    for (size_t i = 0; i < options.options.size(); ++i) {
        CSettingsOption* option = options.options[i].Get();
        auto* item = dynamic_cast<IntOptionItem*>(GetItem(static_cast<uint32_t>(i)));
        if (!option || !item || option->GetId() != kTmcScanOptionId)
            continue;
        OptionValues* values = option->GetValue();
        // The kind check is what makes the static_cast below valid.
        if (!values || values->GetKind() != kOptionSingleValue)
            continue;
        auto* single = static_cast<SingleOptionValue*>(values);
        // Reads and clears in one step, so a change flagged meanwhile is kept for the next call.
        // The stored mode then wins over the page's selection, and no tuner command is sent.
        if (ScanChanged().exchange(false)) {
            if (store)
                store->GetInt(kSettingsUser, kScanKey, m_currentScanMode);
            // The entry of the stored mode, found by value so that the option never gets an
            // index the item does not have.
            const int32_t found = item->IndexOfValue(m_currentScanMode);
            const uint32_t index = found >= 0 ? static_cast<uint32_t>(found) : 0;
            single->SetIndex(index);
            item->GetBinder().ClearSelection();
            item->GetBinder().Select(index);
            if (store)
                store->SetValuesChanged();
            continue;
        }
        IntOptionItem::Entry entry;
        // An unchanged mode ends here, so repeated calls do not command the tuner again.
        if (!item->GetEntry(single->GetIndex(), entry) || entry.value == m_currentScanMode)
            continue;
        const int32_t mode = entry.value;
        // Updated even when there is no manager, so the same choice counts as a change only once.
        m_currentScanMode = mode;
        if (std::shared_ptr<ITmcManager> tmc = TmcManager()) {
            if (mode == 0) {
                tmc->ControlTuner(81, 1, -1);
            } else if (mode == 1) {
                // Mode 1 holds on to the station's pi, mode 2 to its frequency. Going from 0 to 2
                // at frequency f sends (1, 0, f).
                tmc->ControlTuner(80, 1, CurrentStation(*tmc).pi);
            } else if (mode == 2) {
                tmc->ControlTuner(1, 0, CurrentStation(*tmc).frequency);
            }
        }
        if (store)
            store->SetInt(kSettingsUser, kScanKey, mode);
    }
    return true;
}

bool TmcSettingsCategory::Save()
{
    if (!IsChanged())
        return true;
    // The items are written first, because the mode read back below must be the new one.
    for (uint32_t i = 0; i < GetItemCount(); ++i)
        GetItem(i)->GetBinder().Save();
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    if (!store)
        return true;
    int32_t mode = 0;
    store->GetInt(kSettingsUser, kScanKey, mode);
    std::shared_ptr<ITmcManager> tmc = TmcManager();
    const Station station = tmc ? CurrentStation(*tmc) : Station();
    // Mode 0 leaves both stored station keys as they are.
    if (mode == 1)
        store->SetInt(kSettingsUser, L"/Settings/TMC/PiCode", station.pi);
    else if (mode == 2)
        store->SetInt(kSettingsUser, L"/Settings/TMC/Freq", station.frequency);
    // The store writes its snapshot back on the next category change; it must hold this mode.
    store->GetTmcScan() = mode;
    store->SetString(kSettingsUser, L"/Settings/TMC/StationName", station.name);
    bool automatic = true;
    store->GetBool(kSettingsUser, L"/Settings/TMC/AutoRecalculation", automatic);
    if (tmc)
        tmc->SetRecalculationMode(automatic ? 1 : 2);
    // Comes last so that the values set above are part of what is saved.
    store->SaveUserSettings();
    return true;
}

// --- GPS ---

GpsSettingsCategory::GpsSettingsCategory()
{
    auto type = std::make_unique<IntOptionItem>(328, kOptionTextList, kSettingsUser, L"/Settings/GPS/Type", 0);
    type->AddEntry(0, GetLocalisedText(713));
    type->AddEntry(1, GetLocalisedText(714));
    type->AddEntry(2, GetLocalisedText(715));
    type->GetBinder().Load();
    AddItem(std::move(type));
    auto gpsPort = PortItem(329, L"/Settings/GPS/GPSPort");
    gpsPort->GetBinder().Load();
    AddItem(std::move(gpsPort));
    auto baud = std::make_unique<IntOptionItem>(330, kOptionTextList, kSettingsUser, L"/Settings/GPS/Baudrate", 0);
    // The rate itself is the stored value, not its position in the list, and its digits are the
    // label.
    for (int32_t rate : {4800, 9600, 19200, 38400, 57600})
        baud->AddEntry(rate, std::to_wstring(rate));
    baud->GetBinder().Load();
    AddItem(std::move(baud));
    auto tmcPort = PortItem(331, L"/Settings/GPS/TMCPort");
    tmcPort->GetBinder().Load();
    AddItem(std::move(tmcPort));
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->ReadGpsSettings();
}
