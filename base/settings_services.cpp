// The settings store's typed values, cached settings, the application of the settings to
// the navigation library and the interface, the settings categories and the utilities.
#include <tinyxml.h>

#include <algorithm>
#include <limits>
#include <mutex>

#include "base/services/command_factory.h"
#include "base/services/app_core_interface.h"
#include "base/services/settings_category_interface.h"
#include "base/speed_volume_table.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "base/text_file.h"
#include "base/services/gfx_wrap_interface.h"
#include "base/services/command_queue_interface.h"
#include "base/services/navilib_core.h"
#include "base/services/map_view_manager_interface.h"
#include "base/services/session_state_interface.h"
#include "base/services/search_session_interface.h"
#include "platform/device_services.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

// Brightness levels are eighths of the full scale; negative levels give 0, never a
// conversion of a negative number to unsigned.
uint32_t BrightnessPercent(double levelTimesEighth)
{
    // The negated test also sends NaN to 0, which a plain "<= 0.0" would let through to the cast
    // below.
    if (!(levelTimesEighth > 0.0))
        return 0;
    // Converting a double beyond the range of uint32_t is undefined, so the limit is tested before
    // the cast. An int32_t level can get here: its largest value times 12.5 is about 26.8 billion.
    if (levelTimesEighth >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    // The cast cuts off the fraction: 12.5 becomes 12, 87.5 becomes 87.
    return static_cast<uint32_t>(levelTimesEighth);
}

// Adds the closing quote itself, so the prefix has to end in the opening one:
// "/Settings/Picture/Screen@Res='" with 320 and 240 gives
// "/Settings/Picture/Screen@Res='320x240'".
std::wstring ResolutionKey(const wchar_t* prefix, int32_t width, int32_t height)
{
    return prefix + std::to_wstring(width) + L"x" + std::to_wstring(height) + L"'";
}

// Takes ownership of the command. With no handler registered the command is destroyed here without
// running, and the caller is not told.
void PostCommand(std::unique_ptr<IGuiCommand> command)
{
    if (!command)
        return;
    if (auto handler = ServiceSlot<IGuiCommandHandler>::Get())
        handler->AddCommand(std::move(command));
}

// Path components, both separators, "." skipped.
std::vector<std::wstring> SplitPath(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    std::wstring part;
    // The extra "/" closes the last component, so no separate step is needed after the loop. Empty
    // components vanish: "/a//./b\c" gives a, b, c. ".." is kept for the caller to judge.
    for (wchar_t c : path + L"/") {
        if (c == L'/' || c == L'\\') {
            if (!part.empty() && part != L".")
                parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    return parts;
}

// Whether path names something below folder (case-insensitive, as the device's file system).
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder)
{
    const std::vector<std::wstring> p = SplitPath(path);
    const std::vector<std::wstring> f = SplitPath(folder);
    // A path as long as the folder is at best the folder itself, which does not count as inside.
    // The test also keeps p[i] in range in the loop below.
    if (p.size() <= f.size())
        return false;
    // Components are compared as text and never resolved, so "/app/poi/../x" would pass the prefix
    // comparison although it leads out. Any ".." therefore rules the path out, wherever it stands.
    for (const std::wstring& part : p) {
        if (part == L"..")
            return false;
    }
    // Comparing whole components rather than characters keeps "/app/poi2/x" out of "/app/poi".
    for (size_t i = 0; i < f.size(); ++i) {
        if (plat::CompareNoCase(p[i], f[i]) != 0)
            return false;
    }
    return true;
}

} // namespace

// --- typed values ---

template <class Fn> bool CSettingsManager::WithRoot(int32_t index, Fn fn)
{
    // The lock is held until fn returns, so no other thread that takes it can replace the nodes
    // under fn. The root is valid only inside fn; fn must copy out what it needs and not keep the
    // pointer.
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    TiXmlDocument* document = Document(index);
    TiXmlElement* root = document ? document->RootElement() : nullptr;
    return root && fn(root);
}

// Serves documents that are not in m_documents, yet takes the same lock, so calls on one such
// document from several threads do not overlap here. A null document or one without a root gives
// false.
template <class Fn> bool CSettingsManager::WithRoot(TiXmlDocument* document, Fn fn)
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    TiXmlElement* root = document ? document->RootElement() : nullptr;
    return root && fn(root);
}

using IdMap = std::map<int32_t, std::wstring>;

// Name stands for both the member and the XmlPath function it forwards to, so the two must be
// called the same and take (root, key, Arg). Type must not contain a comma outside parentheses,
// since the preprocessor would split it into two arguments; that is why the id map goes in under
// the alias IdMap.
#define SETTINGS_TYPED(Name, Type, Arg)                                                                                \
    bool CSettingsManager::Name(int32_t index, const wchar_t* key, Type Arg)                                           \
    {                                                                                                                  \
        return WithRoot(index, [&](TiXmlElement* root) { return XmlPath::Name(root, key, Arg); });                     \
    }
// The same forwarding for the overloads that take a document pointer. It is used only for the few
// types the class declares in that form.
#define SETTINGS_TYPED_DOC(Name, Type, Arg)                                                                            \
    bool CSettingsManager::Name(TiXmlDocument* document, const wchar_t* key, Type Arg)                                 \
    {                                                                                                                  \
        return WithRoot(document, [&](TiXmlElement* root) { return XmlPath::Name(root, key, Arg); });                  \
    }

// A new typed value needs its declaration in the class, an XmlPath function of the same name and a
// line here. Getters name their argument out, setters value.
SETTINGS_TYPED(GetString, std::wstring&, out)
SETTINGS_TYPED(GetInt, int32_t&, out)
SETTINGS_TYPED(GetFloat, float&, out)
SETTINGS_TYPED(GetBool, bool&, out)
SETTINGS_TYPED(GetStringList, std::vector<std::wstring>&, out)
SETTINGS_TYPED(GetIntList, std::vector<int32_t>&, out)
SETTINGS_TYPED(GetFloatList, std::vector<float>&, out)
SETTINGS_TYPED(GetMap, XmlStringMap&, out)
SETTINGS_TYPED(GetMapList, std::vector<XmlStringMap>&, out)
SETTINGS_TYPED(GetIdMap, IdMap&, out)
SETTINGS_TYPED(GetAttributeValues, std::vector<std::wstring>&, out)
SETTINGS_TYPED(SetString, const std::wstring&, value)
SETTINGS_TYPED(SetInt, int32_t, value)
SETTINGS_TYPED(SetFloat, float, value)
SETTINGS_TYPED(SetBool, bool, value)
SETTINGS_TYPED(SetStringList, const std::vector<std::wstring>&, value)
SETTINGS_TYPED(SetIntList, const std::vector<int32_t>&, value)
SETTINGS_TYPED(SetFloatList, const std::vector<float>&, value)
SETTINGS_TYPED(SetMap, const XmlStringMap&, value)
SETTINGS_TYPED(SetMapList, const std::vector<XmlStringMap>&, value)
SETTINGS_TYPED_DOC(GetString, std::wstring&, out)
SETTINGS_TYPED_DOC(GetInt, int32_t&, out)
SETTINGS_TYPED_DOC(GetBool, bool&, out)
SETTINGS_TYPED_DOC(SetBool, bool, value)
SETTINGS_TYPED_DOC(SetInt, int32_t, value)
SETTINGS_TYPED_DOC(GetAttributeValues, std::vector<std::wstring>&, out)

#undef SETTINGS_TYPED
#undef SETTINGS_TYPED_DOC

// --- folders ---

void CSettingsManager::GetScreenResolution(int32_t& width, int32_t& height) const
{
    // Without the graphics service the size is reported as 0 by 0 rather than left unset, so
    // callers can build on it without a check of their own.
    width = 0;
    height = 0;
    if (auto gfx = ServiceSlot<IGfxWrap>::Get()) {
        width = gfx->GetScreenWidth();
        height = gfx->GetScreenHeight();
    }
}

// The result is kept in m_picturePath, and later calls return it without looking at the screen
// again. The fallback folder is kept just the same, so the paths document should be loaded and the
// graphics service registered before the first call.
std::wstring CSettingsManager::GetPictureDataPath()
{
    std::lock_guard<plat::CriticalSection> lock(m_lock);
    if (m_picturePath.empty()) {
        int32_t width = 0, height = 0;
        GetScreenResolution(width, height);
        // Set before the lookup because GetString leaves its output alone when the entry is
        // missing; this folder then stands.
        std::wstring folder = L"./Settings/Data/QVGA";
        GetString(kSettingsApplicationPaths, ResolutionKey(L"/Settings/Picture/Screen@Res='", width, height).c_str(),
                  folder);
        // Resolving comes before the slash is added, so that the ending is checked on the final
        // path.
        folder = ResolvePath(folder);
        if (folder.empty() || folder.back() != L'/')
            folder += L'/';
        m_picturePath = folder;
    }
    return m_picturePath;
}

// --- cached settings ---

void CSettingsManager::ReadGpsSettings()
{
    // A missing entry leaves its field as it was, so a second read can keep older values beside
    // fresh ones. The defaults of GpsSettings show only if nothing has filled the field before.
    GetInt(kSettingsUser, L"/Settings/GPS/Type", m_gps.type);
    GetInt(kSettingsUser, L"/Settings/GPS/GPSPort", m_gps.gpsPort);
    GetInt(kSettingsUser, L"/Settings/GPS/TMCPort", m_gps.tmcPort);
    GetInt(kSettingsUser, L"/Settings/GPS/Baudrate", m_gps.baudrate);
    GetString(kSettingsUser, L"/Settings/GPS/DRVPrefix", m_gps.driverPrefix);
    GetString(kSettingsUser, L"/Settings/GPS/BluetoothDevice/Name", m_gps.bluetoothName);
    GetString(kSettingsUser, L"/Settings/GPS/BluetoothDevice/Address", m_gps.bluetoothAddress);
}

// Puts the cached fields into document 1 in memory only; SaveUserSettings is what brings them to
// the file. Changes made through GetGpsSettings reach the document no sooner than this call.
void CSettingsManager::WriteGpsSettings()
{
    SetInt(kSettingsUser, L"/Settings/GPS/Type", m_gps.type);
    SetInt(kSettingsUser, L"/Settings/GPS/GPSPort", m_gps.gpsPort);
    SetInt(kSettingsUser, L"/Settings/GPS/TMCPort", m_gps.tmcPort);
    SetInt(kSettingsUser, L"/Settings/GPS/Baudrate", m_gps.baudrate);
    SetString(kSettingsUser, L"/Settings/GPS/DRVPrefix", m_gps.driverPrefix);
    SetString(kSettingsUser, L"/Settings/GPS/BluetoothDevice/Name", m_gps.bluetoothName);
    SetString(kSettingsUser, L"/Settings/GPS/BluetoothDevice/Address", m_gps.bluetoothAddress);
}

void CSettingsManager::ReadTmcScan()
{
    GetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", m_tmcScan);
}

// The counterpart of ReadTmcScan: the cached value goes to the document in memory, and the file
// follows with the next save.
void CSettingsManager::WriteTmcScan()
{
    SetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", m_tmcScan);
}

// Clears the stored entry but not the cached m_tmcScan, which holds its value until ReadTmcScan
// runs or a caller changes it. The tuner is addressed only if the core and its TMC manager can be
// had; the entry is cleared either way.
void CSettingsManager::ResetTmcRadioScan()
{
    SetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", 0);
    if (auto core = GetNaviLibCore()) {
        if (auto tmc = core->GetTMCManager(true))
            tmc->ControlTuner(81, 1, -1);
    }
}

int32_t CSettingsManager::GetOrientation()
{
    int32_t orientation = 0;
    GetInt(kSettingsOrientation, L"Settings/Orientation", orientation);
    return orientation;
}

// --- applying settings ---

void CSettingsManager::ApplyBrightness()
{
    // Without a core or a map control the day setting is used.
    bool night = false;
    if (auto core = GetNaviLibCore()) {
        if (auto mapControl = core->GetMapControl(true))
            night = mapControl->IsNightDisplay();
    }
    // The defaults are the ends of the page's scale: step 0 at night gives 12 percent, step 7 by
    // day gives 100. GetInt replaces them only if the entry exists.
    int32_t level = night ? 0 : 7;
    GetInt(kSettingsUser, night ? L"/Settings/Display/BrightnessNight" : L"/Settings/Display/BrightnessDay", level);
    plat::GetDeviceServices().SetBrightness(BrightnessOfLevel(level), 100);
}

// Adding 1 makes the lowest step visible: level 0 gives 12, level 3 gives 50, level 7 gives 100,
// level 8 is cut from 112 to 100, and level -1 gives 0. The sum is formed in double, so the
// largest int32_t does not overflow.
uint32_t CSettingsManager::BrightnessOfLevel(int32_t level)
{
    return std::min<uint32_t>(BrightnessPercent((static_cast<double>(level) + 1.0) * 12.5), 100);
}

// All four services are checked before anything is applied, so false means that nothing was
// changed and the call can be repeated later. The speech interface is optional: without it the
// sound settings are passed over and the rest still takes effect.
bool CSettingsManager::ApplySettings()
{
    auto appCore = ServiceSlot<INavAppCore>::Get();
    auto search = ServiceSlot<ISearchSessionManager>::Get();
    auto mapView = ServiceSlot<IMapViewManager>::Get();
    auto core = GetNaviLibCore();
    if (!appCore || !search || !mapView || !core)
        return false;
    auto speech = core->GetAppFunctionality();

    int32_t timeFormat = 1;
    GetInt(kSettingsUser, L"/Settings/TimeFormat", timeFormat);
    plat::GetDeviceServices().Set24Hours(timeFormat != 0);

    // The page's step as ApplyBrightness reads it; the default 8 is the brightest.
    int32_t day = 8;
    GetInt(kSettingsUser, L"/Settings/Display/BrightnessDay", day);
    plat::GetDeviceServices().SetBrightness(BrightnessOfLevel(day), 100);

    // 0 turns speed-dependent volume off; any other number is the ID of a table in the application
    // settings.
    int32_t table = 0;
    GetInt(kSettingsUser, L"/Settings/Sound/SpeedDependent", table);
    int32_t outputMode = 1;
    GetInt(kSettingsApplication, L"/Settings/Sound/OutputMode", outputMode);
    if (speech)
        speech->SetOutputMode(outputMode);
    int32_t volume = 100;
    GetInt(kSettingsUser, L"/Settings/Sound/Volume", volume);
    if (table == 0) {
        if (speech) {
            speech->SetSpeedDependentVolume(false);
            speech->SetVolume(volume);
        }
    } else {
        // Table 2 is looked up as "/Settings/Sound/SpeedDependent@ID='2'". If it is missing, the
        // parser is handed an empty text.
        std::wstring text;
        GetString(kSettingsApplication,
                  (L"/Settings/Sound/SpeedDependent@ID='" + std::to_wstring(table) + L"'").c_str(), text);
        if (speech) {
            speech->SetSpeedDependentVolume(true);
            speech->SetSpeedVolumeTable(SpeedVolumeTable::Parse(text));
            // With a speed table the volume handed on is capped at 60: a stored 80 becomes 60, a
            // stored 40 stays. The stored entry itself is not changed.
            speech->SetVolume(std::min(volume, 60));
        }
    }

    bool mute = false;
    GetBool(kSettingsUser, L"/Settings/Sound/Mute", mute);
    if (speech)
        speech->SetMute(mute);
    int32_t distanceUnit = 0;
    GetInt(kSettingsLanguage, L"/Settings/DistanceUnit", distanceUnit);
    if (speech)
        speech->SetDistanceUnit(distanceUnit);

    // The factory is not among the required services: without it the two commands below are left
    // out and the function still returns true.
    auto commands = ServiceSlot<ICommandFactory>::Get();
    bool animation = false;
    GetBool(kSettingsUser, L"/Settings/TessaroMenueAnmiation", animation);
    if (commands)
        PostCommand(commands->MakeStoreGlobalPropertyCommand(animation));
    int32_t inactivity = 0;
    GetInt(kSettingsApplication, L"/Settings/DemoPlayer/InactivityTimeSpan", inactivity);
    // Seconds become milliseconds in 64 bits, because 2147484 seconds already exceed what int32_t
    // can hold as milliseconds. Clamping keeps the later cast from changing the value.
    const int64_t milliseconds = std::clamp<int64_t>(int64_t{inactivity} * 1000, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max());
    if (commands)
        PostCommand(commands->MakeDemoInactivityCommand(static_cast<int32_t>(milliseconds)));

    search->LoadNearbySearchSettings();
    mapView->LoadSchematicSettings();
    return true;
}

// --- settings categories ---

bool CSettingsManager::SelectCategory(int32_t kind)
{
    // Cleared on each selection, even when the category below is kept.
    m_valuesChanged = false;
    // The current category is kept only if it is of the same kind and neither applied nor marked
    // dirty since it was made; otherwise it is built afresh. False means kept.
    if (!m_categoryApplied && !m_categoryDirty && m_category && m_category->GetKind() == kind)
        return false;
    m_category.Reset();
    m_categoryApplied = false;
    m_categoryDirty = false;
    // Other kinds leave the store without a category, and the function still returns true, so
    // callers must check GetCurrentCategory for an empty reference.
    if (kind >= 1 && kind <= 7) {
        if (auto factory = ServiceSlot<ISettingsCategoryFactory>::Get())
            m_category = factory->CreateCategory(kind);
    }
    return true;
}

// Rebuilds a category marked dirty, for instance by ChangeLanguage, and fills the page from the
// new object. True tells the caller that the page was rebuilt or that values have changed.
bool CSettingsManager::ApplyCategory(CDialogPage* page)
{
    if (m_categoryDirty && m_category) {
        // The kind is read first because the next line drops the reference to the object that
        // knows it.
        const int32_t kind = m_category->GetKind();
        m_category.Reset();
        if (auto factory = ServiceSlot<ISettingsCategoryFactory>::Get()) {
            m_category = factory->CreateCategory(kind);
            if (m_category) {
                factory->RefreshOptionItems(*m_category, page);
                m_category->FillPage(page);
            }
        }
        // Cleared even if no new category could be made; m_category is then empty and a further
        // call does not try again.
        m_categoryDirty = false;
        return true;
    }
    return m_valuesChanged;
}

// Marks the category as applied, so the next SelectCategory rebuilds it even for the same kind.
// Kinds 5 and 7 have their cached fields moved into document 1 here; kinds not listed need no
// further step.
void CSettingsManager::OnCategoryChanged()
{
    m_categoryApplied = true;
    if (!m_category)
        return;
    switch (m_category->GetKind()) {
    case 2:
        ApplyLanguageCategory();
        break;
    case 5:
        WriteTmcScan();
        break;
    case 7:
        WriteGpsSettings();
        break;
    default:
        break;
    }
}

void CSettingsManager::ApplyLanguageCategory()
{
    ApplyBrightness();
    int32_t language = -1;
    GetInt(kSettingsLanguage, L"/Settings/Language", language);
    int32_t distanceUnit = -1;
    GetInt(kSettingsLanguage, L"/Settings/DistanceUnit", distanceUnit);
    if (auto core = GetNaviLibCore()) {
        auto speech = core->GetAppFunctionality();
        // The unit is set only if it differs from the one in use.
        if (speech && speech->GetDistanceUnit() != distanceUnit)
            speech->SetDistanceUnit(distanceUnit);
    }
    // The stored language serves for both the spoken and the displayed language, with the standard
    // voice.
    LanguageSelection selection;
    selection.language = language;
    selection.textLanguage = language;
    selection.voiceName = L"standard";
    selection.options = {0, 2, 2};
    if (auto appCore = ServiceSlot<INavAppCore>::Get())
        appCore->SetLanguage(selection);
    if (m_category)
        m_category->Finish(true);
}

// Does nothing if the language is already the current one, which also spares the category a
// rebuild. The rebuild itself is left to the next ApplyCategory or SelectCategory, which see the
// dirty flag.
void CSettingsManager::ChangeLanguage(const LanguageSelection& selection)
{
    auto core = GetNaviLibCore();
    auto speech = core ? core->GetAppFunctionality() : nullptr;
    if (!speech || speech->GetLanguage() == selection.language)
        return;
    if (auto appCore = ServiceSlot<INavAppCore>::Get())
        appCore->SetLanguage(selection);
    m_categoryDirty = true;
}

// Reading clears the flag, so one change is reported to one caller only; a second call gives false
// until the flag is set again.
bool CSettingsManager::TakeSettingsTouched()
{
    const bool touched = m_settingsTouched;
    m_settingsTouched = false;
    return touched;
}

bool CSettingsManager::TakeSavePending()
{
    const bool pending = m_savePending;
    m_savePending = false;
    return pending;
}

// --- utilities ---

bool CSettingsManager::ParseHexColor(const std::wstring& text, uint32_t& colour)
{
    if (text.size() != 6)
        return false;
    uint32_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A pair is scanned as a hexadecimal number: blanks and a sign may lead, one digit suffices.
        const std::wstring pair = text.substr(static_cast<size_t>(i) * 2, 2);
        // Examples: " 7" reads as 7, and "1G" reads as 1 because scanning stops at the first
        // character that is no hexadecimal digit.
        size_t p = 0;
        while (p < pair.size() && (pair[p] == L' ' || pair[p] == L'\t'))
            ++p;
        bool negative = false;
        if (p < pair.size() && (pair[p] == L'+' || pair[p] == L'-'))
            negative = pair[p++] == L'-';
        uint32_t value = 0;
        const size_t first = p;
        for (; p < pair.size(); ++p) {
            const wchar_t c = pair[p];
            uint32_t digit;
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else if (c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else
                break;
            value = value * 16 + digit;
        }
        // A pair without any digit, such as "GG", fails the whole text. Since colour is written
        // only after the loop, it is still untouched.
        if (p == first)
            return false;
        parts[i] = negative ? 0u - value : value;
    }
    // Red ends up in the lowest byte: "FF8000" gives 255, 128 and 0, which make 0x000080FF.
    colour = parts[0] + (parts[1] << 8) + (parts[2] << 16);
    return true;
}

CTextString CSettingsManager::GetInfoText(int32_t kind)
{
    const wchar_t* key = kind == 0   ? L"/Settings/DisclaimerInfoFile/"
                         : kind == 1 ? L"/Settings/ProductNameInfoFile/"
                                     : nullptr;
    if (!key)
        return CTextString();
    std::wstring name;
    // An entry that is present but empty counts as missing, so no attempt is made to read the base
    // folder or an empty path.
    if (!GetString(kSettingsApplicationPaths, key, name) || name.empty())
        return CTextString();
    std::wstring text;
    ReadTextFile(text, ResolvePath(name), false);
    return CTextString(text.c_str());
}

bool CSettingsManager::GetBatteryWarnState(int32_t level, int32_t& warnState)
{
    // The same level is answered once; repeated calls return false, so a warning is not raised
    // again until the level changes.
    if (level == m_batteryWarnLevel)
        return false;
    auto session = ServiceSlot<INavSessionState>::Get();
    if (!session)
        return false;
    // The first row whose BatteryLife is at least the level wins, so the rows must be in ascending
    // order: with 10, 20 and 50, level 15 takes the row of 20.
    for (const auto& row : session->GetBatteryTable()) {
        const auto life = row.find(L"BatteryLife");
        if (XmlPath::ParseInt(life == row.end() ? std::wstring() : life->second) < level)
            continue;
        // Remembered only once a row matches. A level above all rows returns false and is looked
        // up again at the next call.
        m_batteryWarnLevel = level;
        const auto state = row.find(L"WarnState");
        warnState = XmlPath::ParseInt(state == row.end() ? std::wstring() : state->second);
        return true;
    }
    return false;
}

int32_t CSettingsManager::DeleteStorageFiles()
{
    auto core = GetNaviLibCore();
    auto maps = core ? core->GetMapFunctionality() : nullptr;
    if (!maps)
        return 0;
    // The loop runs over a list of its own, so removing entries from the library does not disturb
    // it.
    std::vector<MapListEntry> entries;
    maps->GetMapList(0, entries);
    // The list names the packages built from the "poi" folder; a path elsewhere (a damaged
    // list, a path leading out) is never deleted.
    const std::wstring poiFolder = GetBasePath() + L"/poi";
    for (const MapListEntry& entry : entries) {
        if (entry.kind != 1)
            continue;
        // The library gives up the entry before its file is deleted. An entry whose path lies
        // outside the folder is removed from the list too, but its file stays.
        maps->RemoveMapListEntry(entry);
        if (IsInsideFolder(entry.path, poiFolder) && plat::FileExists(entry.path))
            plat::DeleteFile(entry.path);
    }
    return 0;
}

void CSettingsManager::StartUpHook()
{
    auto core = GetNaviLibCore(); // made when it does not exist yet
    (void)core;
}

void CSettingsManager::ShutdownHook()
{
    auto core = GetNaviLibCore();
    (void)core;
}
