/*
 * Supplies the language and distance unit questions and carries out their answers. A model's Start
 * collects numeric handles and pushes them to the listeners' formatters, with 0 as the end mark; a
 * formatter then takes them from its queue one at a time and turns them into a line. The choice
 * comes back to a result command, which applies and stores it before posting the next command. The
 * apply functions at the end work without a list too, as for a start with a single language.
 */
#include "navmgmt/start/start_lists.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "appcore/language_order.h"
#include "appcore/nav_app_core.h"
#include "appcore/post_command.h"
#include "appcore/settings_category.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/speed_volume_table.h"
#include "base/xml_path.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/localised_text.h"
#include "platform/text.h"
#include "speech/app_functionality_impl.h"

namespace {

constexpr ui::ObjectId kTargetSelectionObject = ui::OBJ_TARGET_SELECTION_ROOT;
// Limits what the model pushes, not what has a line: 12 is found in the table below, while 13
// passes the model and the formatter answers false for it.
constexpr int32_t kLastListedLanguage = 85;
// Speed-dependent volume adds to the base volume, so the base stays at most this.
constexpr int32_t kSpeedVolumeCeiling = 60;

// The language is the handle the model pushes, text the id of its name, image the icon. The codes
// have gaps, so the table is searched, not indexed.
struct LanguageLine {
    int32_t language;
    int32_t text;
    int32_t image;
};

constexpr LanguageLine kLanguageLines[] = {
    {1, 830, 296},  {2, 831, 265},  {3, 832, 264},  {4, 833, 291},  {5, 834, 272},  {6, 835, 281},  {7, 836, 284},
    {8, 837, 292},  {9, 838, 260},  {10, 839, 263}, {11, 840, 282}, {12, 841, 259}, {20, 842, 267}, {21, 843, 297},
    {22, 849, 305}, {23, 844, 294}, {24, 845, 283}, {26, 846, 254}, {29, 847, 286}, {32, 848, 269}, {67, 850, 258},
};

// Indexed by handle - 1: handle 1 gives 185, handle 2 gives 186.
constexpr int32_t kDistanceUnitTexts[] = {185, 186};

using navmgmt::Localised;

using appcore::Post;

// Pops one entry into the line; false when none is queued.
bool PopLine(BaseComplexListFormatter& formatter, CListEntryData& entry, uint32_t& handle)
{
    // The caller holds the queue lock. With nothing queued the entry stays untouched; otherwise
    // its icon is reset to 0 and its text is left to the caller.
    bool first = false;
    FormatterEntryData data;
    if (!formatter.PopResult(&handle, &first, &data))
        return false;
    entry.handle = handle;
    entry.first = first;
    entry.data = data;
    entry.icon = 0;
    return true;
}

} // namespace

void CStartListModel::Push(const std::vector<uint32_t>& handles)
{
    // Handles 1 and 2 arrive as 1 (first), 2, 0; an empty vector sends a single 0 marked first, so
    // the end is still reported. The lock is held for the whole pass.
    MutexGuard guard(lock_);
    bool first = true;
    for (const uint32_t handle : handles) {
        for (ISearchResultCommand* command : listeners_) {
            if (IResultListener* formatter = command->GetFormatter())
                formatter->OnResultHandle(first, handle);
        }
        first = false;
    }
    const std::shared_ptr<ISearchCommandQueue> queue = ServiceSlot<ISearchCommandQueue>::Get();
    for (ISearchResultCommand* command : listeners_) {
        if (IResultListener* formatter = command->GetFormatter())
            formatter->OnResultHandle(first, 0);
        // Queued after its own formatter has the closing 0, so the command finds the complete list
        // when it runs.
        if (queue)
            queue->AddCommand(command);
    }
}

bool CLanguageListModel::Start()
{
    std::vector<std::wstring> codes;
    if (const std::shared_ptr<CNavSessionState> session = navmgmt::Session())
        codes = session->GetVoiceLanguages();
    // The bare category only lends its language texts.
    const SettingsCategory names;
    // Sorted while still text, because the sort takes the codes as strings; the handles keep that
    // order.
    SortLanguageCodesByName(names, codes);
    std::vector<uint32_t> handles;
    for (const std::wstring& code : codes) {
        const int32_t language = XmlPath::ParseInt(code);
        // The lower bound also keeps out 0, which the formatter would read as the end of the list.
        if (language >= 1 && language <= kLastListedLanguage)
            handles.push_back(static_cast<uint32_t>(language));
    }
    Push(handles);
    return true;
}

bool CDistanceUnitListModel::Start()
{
    std::vector<std::wstring> units;
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->GetStringList(kSettingsUser, L"/Settings/AvailableDistanceUnits/DistanceUnit", units);
    // Units go out in stored order without a range check, which is left to the formatter. Without
    // a settings store the list is empty but still closed.
    std::vector<uint32_t> handles;
    for (const std::wstring& unit : units)
        handles.push_back(static_cast<uint32_t>(XmlPath::ParseInt(unit)));
    Push(handles);
    return true;
}

bool CLanguageListFormatter::GetData(CListEntryData* entry)
{
    if (!entry)
        return false;
    // Held until return, because PopLine takes an entry off the queue that the model's push fills.
    auto lock = LockQueue();
    uint32_t handle = 0;
    if (!PopLine(*this, *entry, handle))
        return false;
    if (handle == 0)
        return true;
    for (const LanguageLine& line : kLanguageLines) {
        if (static_cast<uint32_t>(line.language) == handle) {
            entry->upperText = Localised(line.text);
            entry->icon = line.image;
            return true;
        }
    }
    return false;
}

bool CDistanceUnitListFormatter::GetData(CListEntryData* entry)
{
    if (!entry)
        return false;
    auto lock = LockQueue();
    uint32_t handle = 0;
    if (!PopLine(*this, *entry, handle))
        return false;
    // Guards the index below: 0 would wrap in handle - 1, and a negative stored unit arrives here
    // as a large unsigned number.
    if (handle < 1 || handle > 2)
        return false;
    entry->upperText = Localised(kDistanceUnitTexts[handle - 1]);
    return true;
}

void CStartListResultCmd::Do()
{
    if (IsChosen()) {
        // Applied before the next command is posted, so the following link already works with the
        // new language or unit.
        Apply(GetValue());
        Post(m_followUp);
    } else {
        Post(m_quitCommand);
    }
    // Posted or not, the handler owns both from here.
    m_followUp = nullptr;
    // Cleared so that a second run of this command cannot post either one again.
    m_quitCommand = nullptr;
    // Stays the last statement: this command is given up to the handler here, so no member is used
    // after it.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(this);
}

void CSelectLanguageResultCmd::Apply(int32_t value)
{
    // Called without keepStoredVoice, so a newly chosen language starts with its standard voice.
    // The sound settings follow once the language is set.
    navmgmt::ApplyLanguage(value);
    navmgmt::InvalidateTargetSelection();
    navmgmt::ApplySoundSettings();
}

void CSelectDistanceUnitResultCmd::Apply(int32_t value)
{
    if (const std::shared_ptr<AppFunctionalityImpl> speech = navmgmt::AppFunctionality())
        speech->SetDistanceUnit(value - 1);
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings()) {
        settings->SetInt(kSettingsLanguage, L"/Settings/DistanceUnit", value - 1);
        settings->SaveUserSettings();
    }
    navmgmt::InvalidateTargetSelection();
}

namespace navmgmt {

void ApplyLanguage(int32_t languageId, bool keepStoredVoice)
{
    VoiceSelection selection;
    selection.language = languageId;
    selection.textLanguage = languageId;
    selection.voiceName = L"standard";
    selection.options = {0, 2, 2};
    // The voice chosen on the settings page, of this same language, stays on every start.
    const six::RefCntPtr<CSettingsManager> store = Settings();
    // This comparison has to precede the SetInt below, which overwrites the stored language and
    // would make it match every time. With 2 stored, a call for 3 keeps the standard voice; a call
    // for 2 takes the stored name unless that is empty.
    int32_t storedLanguage = -1;
    if (keepStoredVoice && store && store->GetInt(kSettingsLanguage, L"/Settings/Language", storedLanguage) &&
        storedLanguage == languageId) {
        std::wstring name, type;
        if (store->GetString(kSettingsLanguage, L"/Settings/SfsSound/Sound", name) && !name.empty())
            selection.voiceName = name;
        store->GetString(kSettingsLanguage, L"/Settings/SfsSound/Type", type);
        // The type tts in any case gives 1, any other text 0.
        selection.options[0] = plat::CompareNoCase(type, L"tts") == 0 ? 1 : 0;
    }
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->SetLanguage(selection);
    if (const six::RefCntPtr<CSettingsManager> settings = Settings()) {
        settings->SetInt(kSettingsLanguage, L"/Settings/Language", languageId);
        settings->SaveUserSettings();
    }
}

void ApplySoundSettings()
{
    const six::RefCntPtr<CSettingsManager> settings = Settings();
    const std::shared_ptr<AppFunctionalityImpl> speech = AppFunctionality();
    if (!settings || !speech)
        return;
    int32_t speedSetting = 0;
    settings->GetInt(kSettingsUser, L"/Settings/Sound/SpeedDependent", speedSetting);
    int32_t outputMode = 1;
    settings->GetInt(kSettingsApplication, L"/Settings/Sound/OutputMode", outputMode);
    speech->SetOutputMode(outputMode);
    int32_t volume = 100;
    settings->GetInt(kSettingsUser, L"/Settings/Sound/Volume", volume);
    if (speedSetting != 0) {
        speech->SetSpeedDependentVolume(true);
        wchar_t key[256];
        // A setting of 3 selects the application's table under SpeedDependent@ID='3'; 0 means no
        // speed dependence and never reaches this key.
        std::swprintf(key, 256, L"/Settings/Sound/SpeedDependent@ID='%i'", speedSetting);
        std::wstring table;
        settings->GetString(kSettingsApplication, key, table);
        speech->SetSpeedVolumeTable(SpeedVolumeTable::Parse(table));
        // A stored volume of 80 is handed over as 60 and 45 stays 45; the branch below passes 80
        // unchanged. The stored setting itself is not altered.
        speech->SetVolume(volume <= kSpeedVolumeCeiling ? volume : kSpeedVolumeCeiling);
    } else {
        speech->SetSpeedDependentVolume(false);
        speech->SetVolume(volume);
    }
    // Mute is handed over separately from the volume, so the stored volume still applies once mute
    // is lifted.
    bool mute = false;
    settings->GetBool(kSettingsUser, L"/Settings/Sound/Mute", mute);
    speech->SetMute(mute);
}

void InvalidateTargetSelection()
{
    // The dialog is looked up on each call, so the function may be used before it is built or
    // after it has gone.
    if (CGUI* root = CGUI::GetInstance()) {
        if (CGUIObject* dialog = root->GetObjectByID(kTargetSelectionObject))
            dialog->InvalidateArea();
    }
}

} // namespace navmgmt
