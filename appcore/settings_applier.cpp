/*
 * Builds the items of the settings page from the stored values, puts some choices into effect
 * while the page is still edited, and writes everything when it is confirmed. The constructor adds
 * the items, ApplyLive runs repeatedly over the page's options and pairs them with the items by
 * position, and Save stores the values and then pushes them to speech, map and device. The voice
 * state is static because a page can be rebuilt in the middle of editing: it carries the chosen
 * language and voice from one object to the next until Save or a reset ends the edit.
 */
#include "appcore/settings_applier.h"
#include "appcore/message_box_style.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "appcore/app_services.h"
#include "appcore/language_order.h"
#include "appcore/map_setting_change_cmd.h"
#include "appcore/nav_session_state.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/services/command_factory.h"
#include "base/services/command_queue_interface.h"
#include "base/services/map_view_manager_interface.h"
#include "base/services/app_core_interface.h"
#include "base/services/navilib_core.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "platform/device_services.h"

namespace {

// These two texts label the entries of the yes/no items and also the two buttons of the POI warner
// question in Save.
constexpr ui::TextId kOnText = ui::TXT_YES;
constexpr ui::TextId kOffText = ui::TXT_NO;

// One selectable language: the number used in the voice list and the settings, the text of its
// name and the picture shown beside it.
struct LanguageEntry {
    int32_t id;
    int32_t textId;
    int32_t flagImage;
};

// The ids have gaps (12 is followed by 20), so the table is searched by id and not indexed. A
// language missing here is not offered, even when voices for it exist.
constexpr std::array<LanguageEntry, 21> kLanguages = {{
    {1, 616, 296},  {2, 617, 265},  {3, 618, 264},  {4, 619, 291},  {5, 620, 272},  {6, 621, 281},  {7, 622, 284},
    {8, 623, 292},  {9, 624, 260},  {10, 625, 263}, {11, 626, 282}, {12, 627, 259}, {20, 628, 267}, {21, 629, 297},
    {22, 778, 305}, {23, 630, 294}, {24, 631, 283}, {26, 632, 254}, {29, 633, 286}, {32, 634, 269}, {67, 779, 258},
}};

// Entry text id -> value, in entry order.
using IntEntries = std::initializer_list<std::pair<int32_t, int32_t>>;

// Decimal as the voice scan writes it; false for anything else.
bool NumberOf(const std::wstring& text, int32_t& value)
{
    // The whole text must be a number with at most one sign: "+5" gives 5 and "-12" gives -12,
    // while an empty text, a lone sign, "12a" or a leading blank fail. On failure value keeps what
    // it had.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    if (i == text.size())
        return false;
    // Held in 64 bits so that the limit is checked after each digit, before anything can overflow.
    // The check is on the magnitude, so 2147483647 passes and 2147483648 fails with either sign.
    int64_t number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        number = number * 10 + (text[i] - L'0');
        if (number > INT32_MAX)
            return false;
    }
    value = static_cast<int32_t>(negative ? -number : number);
    return true;
}

// A missing key reads as empty text, which NumberOf rejects; a voice without a language therefore
// belongs to none.
std::wstring ValueOf(const XmlStringMap& voice, const wchar_t* key)
{
    const auto found = voice.find(key);
    return found != voice.end() ? found->second : std::wstring();
}

// Compares as numbers, so "07" and "7" name the same language.
bool IsOfLanguage(const XmlStringMap& voice, int32_t language)
{
    int32_t id = 0;
    return NumberOf(ValueOf(voice, L"Language"), id) && id == language;
}

std::shared_ptr<IAppFunctionality> Speech()
{
    std::shared_ptr<INaviLibCore> core = GetNaviLibCore();
    return core ? core->GetAppFunctionality() : nullptr;
}

// The order of this list matters: the values of the voice option are one-based positions in it.
// Without a session the list is empty.
std::vector<XmlStringMap> VoiceList()
{
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    return session ? session->GetVoiceList() : std::vector<XmlStringMap>();
}

// Whether the map has a POI category file of class 1 (the POI warner's): the overmap
// packages of type 1.
bool HasWarnerCategories()
{
    six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    if (!maps)
        return false;
    std::vector<PoiOvermapTypePtr> packages;
    maps->GetRegisteredOvermapTypes(packages);
    return std::any_of(packages.begin(), packages.end(),
                       [](const PoiOvermapTypePtr& package) { return package && package->GetType() == 1; });
}

// The fallback is put into value first, so it is also the answer when there is no settings store.
int32_t StoredInt(int32_t document, const wchar_t* key, int32_t fallback)
{
    int32_t value = fallback;
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->GetInt(document, key, value);
    return value;
}

bool StoredBool(const wchar_t* key, bool fallback)
{
    bool value = fallback;
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->GetBool(kSettingsUser, key, value);
    return value;
}

// The number value of entry index of an int item (plain or with pictures).
bool IntValueAt(const SettingsOptionItemBase& item, uint32_t index, int32_t& value)
{
    // Two item classes hold numbers and each has its own Entry type, so both are tried in turn.
    // Any other item, or an index that GetEntry refuses, gives false and leaves value alone.
    if (const auto* ints = dynamic_cast<const IntOptionItem*>(&item)) {
        IntOptionItem::Entry entry;
        if (!ints->GetEntry(index, entry))
            return false;
        value = entry.value;
        return true;
    }
    if (const auto* pictures = dynamic_cast<const PictureIntOptionItem*>(&item)) {
        PictureIntOptionItem::Entry entry;
        if (!pictures->GetEntry(index, entry))
            return false;
        value = entry.value;
        return true;
    }
    return false;
}

bool BoolValueAt(const SettingsOptionItemBase& item, uint32_t index, bool& value)
{
    const auto* bools = dynamic_cast<const BoolOptionItem*>(&item);
    BoolOptionItem::Entry entry;
    if (!bools || !bools->GetEntry(index, entry))
        return false;
    value = entry.value;
    return true;
}

// A command the handler does not accept is handed to RemoveCommand rather than dropped here. Null
// is ignored.
void PostGuiCommand(CGUICommandHandler& handler, CGUICommand* command)
{
    if (command && !handler.AddCommand(command))
        handler.RemoveCommand(command);
}

} // namespace

// At program start the language and voice in use are the stored ones.
bool CSettingsApplier::sVoiceCommitted = true;
// The language whose voices the page offers. ApplyLive moves it on a language switch, and the
// constructor reads it from speech again once the voice is committed.
int32_t CSettingsApplier::sVoiceLanguage = 0;
// Position of the voice last applied, counted from 1; 0 means none has been applied yet.
int32_t CSettingsApplier::sVoiceNumber = 0;
// The voice waiting to be stored. Save writes it only while its pending mark is set, then clears
// it.
CSettingsApplier::ChosenVoice CSettingsApplier::sChosenVoice;

// --- construction ---

CSettingsApplier::CSettingsApplier()
{
    // During an edit the rebuilt page must keep the language picked on the previous one, so it is
    // read from speech only when nothing is pending. This has to come before AddVoiceOption, which
    // filters the voices by it.
    if (sVoiceCommitted) {
        if (std::shared_ptr<IAppFunctionality> speech = Speech())
            sVoiceLanguage = speech->GetLanguage();
    }
    AddLanguageOption();
    AddVoiceOption();

    // Entry 0 is true and entry 1 is false, so index 0 means on. The entries are added before Load
    // is called.
    const auto boolItem = [this](int32_t id, int32_t title, const wchar_t* key) {
        auto item = std::make_unique<BoolOptionItem>(id, kOptionTextList, kSettingsUser, key, title);
        item->AddEntry(true, GetLocalisedText(kOnText));
        item->AddEntry(false, GetLocalisedText(kOffText));
        item->GetBinder().Load();
        AddItem(std::move(item));
    };
    // The lists give the text first and the value second, the reverse of AddEntry: {384, 0}
    // becomes value 0 shown with text 384.
    const auto intItem = [this](int32_t id, int32_t title, const wchar_t* key, int32_t document, IntEntries entries) {
        auto item = std::make_unique<IntOptionItem>(id, kOptionTextList, document, key, title);
        for (const auto& [text, value] : entries)
            item->AddEntry(value, GetLocalisedText(text));
        item->GetBinder().Load();
        AddItem(std::move(item));
    };

    // The order of these calls is the order of the items, which ApplyLive matches by position with
    // the page's options.
    boolItem(kJunctionViewOptionId, 805, L"/Settings/JunctionViewActive");
    intItem(636, 641, L"/Settings/AutoZoom/ZoomFactor", kSettingsUser, {{384, 0}, {385, 1}, {386, 2}, {387, 3}});
    boolItem(380, 642, L"/Settings/Display/StreetNames3D");
    boolItem(379, 643, L"/Settings/Display/StreetNames2D");
    intItem(381, 644, L"/Settings/Map/Orientation", kSettingsUser, {{383, 1}, {382, 2}});
    boolItem(201, 645, L"/Settings/Display/HeightSpeed");
    boolItem(687, 688, L"/Settings/Display/Compass");
    boolItem(202, 646, L"/Settings/Display/Distance");
    boolItem(203, 647, L"/Settings/Display/TravelTime");
    boolItem(204, 648, L"/Settings/Display/ArrivalTime");
    boolItem(205, 649, L"/Settings/Display/BorderInfo");
    // Index and stored value differ here: the third entry, index 2, stores 0. Go through the
    // entry's value and never store the index.
    intItem(208, 652, L"/Settings/Display/SpeedLimits", kSettingsUser, {{129, 1}, {180, 2}, {130, 0}});
    AddSpeedAdviceOptions();
    boolItem(209, 655, L"/Settings/Display/PartSpeedLimits");
    // Offered only when the map has such categories; Save makes the same test before acting on the
    // value. The third choice, -1, stands for not decided and makes Save ask the user.
    if (HasWarnerCategories())
        intItem(kPoiWarnerOptionId, 656, L"/Settings/POIWarner/Active", kSettingsUser, {{129, 1}, {130, 0}, {685, -1}});
    // The key is a literal name in the store, and Save reads the same spelling back; change it in
    // both places or not at all.
    boolItem(212, 665, L"/Settings/TessaroMenueAnmiation");
    intItem(kDistanceUnitOptionId, 657, L"/Settings/DistanceUnit", kSettingsLanguage, {{185, 0}, {186, 1}});
    intItem(216, 658, L"/Settings/TimeFormat", kSettingsUser, {{188, 1}, {187, 0}});
    intItem(753, 754, L"/Settings/CoordinatesFormat", kSettingsUser, {{755, 0}, {756, 1}});

    // A bar of eight steps with the values 0 to 7. The level written through the reference is one
    // higher, 1 to 8, the form ApplyBrightnessLevel compares with: a selected step 3 gives level
    // 4.
    const auto brightnessItem = [this](int32_t id, int32_t title, const wchar_t* key, int32_t& level) {
        auto item = std::make_unique<LevelBarOptionItem>(id, kOptionSwitchTexts, kSettingsUser, key, title);
        for (int32_t step = 0; step < 8; ++step)
            item->AddEntry(step, SwitchPictures{363, 362});
        item->GetBinder().Load();
        // The level of the bar as shown, not the stored value: a missing key or a value off
        // the bar shows step 0, and the first ApplyLive must not change the display then.
        level = 1;
        for (uint32_t i = 0; i < item->GetCount(); ++i)
            if (item->GetBinder().IsSelected(i)) {
                level = static_cast<int32_t>(i) + 1;
                break;
            }
        AddItem(std::move(item));
    };
    brightnessItem(kBrightnessDayOptionId, 661, L"/Settings/Display/BrightnessDay", brightnessDayLevel);
    brightnessItem(kBrightnessNightOptionId, 662, L"/Settings/Display/BrightnessNight", brightnessNightLevel);

    // Value 0 turns the feature off; 1 and 2 are the IDs under which Save looks up the volume
    // table.
    intItem(kSpeedDependentOptionId, 663, L"/Settings/Sound/SpeedDependent", kSettingsUser,
            {{130, 0}, {192, 1}, {193, 2}});
}

CSettingsApplier::~CSettingsApplier() = default;

void CSettingsApplier::AddLanguageOption()
{
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::vector<std::wstring> codes = session ? session->GetVoiceLanguages() : std::vector<std::wstring>();
    // One language leaves nothing to choose.
    if (codes.size() <= 1)
        return;
    SortLanguageCodesByName(*this, codes);
    auto item = std::make_unique<PictureIntOptionItem>(kLanguageOptionId, kOptionPictureTextList, kSettingsLanguage,
                                                       L"/Settings/Language", 637);
    for (const std::wstring& code : codes) {
        int32_t id = 0;
        // Codes that are not numbers are passed over, as are those the table does not know, so the
        // item can end up with fewer entries than there are codes.
        if (!NumberOf(code, id))
            continue;
        for (const LanguageEntry& language : kLanguages)
            if (language.id == id) {
                item->AddEntry(id, PictureText{GetLocalisedText(language.textId), language.flagImage});
                break;
            }
    }
    item->GetBinder().Load();
    AddItem(std::move(item));
}

void CSettingsApplier::AddVoiceOption()
{
    auto item = std::make_unique<IntOptionItem>(kVoiceOptionId, kOptionTextList, kSettingsLanguage,
                                                L"/Settings/SfsSound/Sound", 807);
    const std::vector<XmlStringMap> voices = VoiceList();
    // The value is the position in the whole list, not among the matching voices: if the third and
    // fifth voice speak the language, the entries hold 3 and 5. ApplyVoice relies on this to find
    // the voice again.
    for (size_t i = 0; i < voices.size(); ++i)
        if (IsOfLanguage(voices[i], sVoiceLanguage))
            item->AddEntry(static_cast<int32_t>(i + 1), ValueOf(voices[i], L"DisplayName"));
    // Without a voice for the language the option is left out, and the unfinished item is freed
    // here.
    if (item->GetCount() == 0)
        return;
    // The store holds the voice's names and not a position, so a plain Load would have nothing to
    // match with the entries.
    item->GetBinder().LoadCurrentVoice();
    AddItem(std::move(item));
}

void CSettingsApplier::AddSpeedAdviceOptions()
{
    std::shared_ptr<IAppFunctionality> speech = Speech();
    // Without speech the unit counts as kilometres. The unit decides which limits are listed and
    // under which key the choice is kept, so each unit has a choice of its own.
    const bool miles = speech && speech->GetDistanceUnit() != 0;
    struct Threshold {
        int32_t id;
        int32_t title;
        const wchar_t* limits; // document 4
        const wchar_t* key;    // document 1
    };
    // The limits paths say Kilometres and the keys say Kilometers; they are literal names in two
    // different documents, so do not bring them into line.
    const Threshold thresholds[2] = {
        {kSpeedAdviceInsideOptionId, 653,
         miles ? L"/Settings/SpeedRestriction/Miles/InsideCity/Limit"
               : L"/Settings/SpeedRestriction/Kilometres/InsideCity/Limit",
         miles ? L"/Settings/Advise/InsideCity/Miles" : L"/Settings/Advise/InsideCity/Kilometers"},
        {kSpeedAdviceOutsideOptionId, 654,
         miles ? L"/Settings/SpeedRestriction/Miles/OutsideCity/Limit"
               : L"/Settings/SpeedRestriction/Kilometres/OutsideCity/Limit",
         miles ? L"/Settings/Advise/OutsideCity/Miles" : L"/Settings/Advise/OutsideCity/Kilometers"},
    };
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    const std::wstring unit = miles ? L"mph" : L"km/h";
    for (const Threshold& threshold : thresholds) {
        std::vector<std::wstring> limits;
        if (store)
            store->GetStringList(kSettingsApplication, threshold.limits, limits);
        // A threshold without configured limits gets no option; the other one is still tried.
        if (limits.empty())
            continue;
        auto item = std::make_unique<StringOptionItem>(threshold.id, kOptionTextList, kSettingsUser, threshold.key,
                                                       threshold.title);
        item->AddEntry(L"0", GetLocalisedText(198));
        // Only the shown text gets the unit: a limit of "50" is stored as "50" and shown as "50
        // km/h" followed by text 391.
        const std::wstring suffix = L" " + unit + L" " + GetLocalisedText(391);
        for (const std::wstring& limit : limits)
            item->AddEntry(limit, limit + suffix);
        item->GetBinder().Load();
        // The plain pointer is noted before the item is moved away; afterwards item would be null.
        // AddItem takes over the ownership.
        speedAdviceItems.push_back(item.get());
        AddItem(std::move(item));
    }
}

// --- while the page is edited ---

bool CSettingsApplier::ApplyLive(CDialogPage& options)
{
    // Valid for one pass: the language option sets it and the voice option, which comes later in
    // the same loop, uses it up. The language item must therefore stay ahead of the voice item.
    m_languageChanged = false;
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    std::shared_ptr<IAppFunctionality> speech = Speech();
    for (size_t i = 0; i < options.options.size(); ++i) {
        CSettingsOption* option = options.options[i].Get();
        SettingsOptionItemBase* item = GetItem(static_cast<uint32_t>(i));
        const OptionValues* values = option ? option->GetValue() : nullptr;
        // The kind check is what allows the static_cast below; options with other kinds of values
        // are left alone.
        if (!item || !values || values->GetKind() != kOptionSingleValue)
            continue;
        const uint32_t index = static_cast<const SingleOptionValue*>(values)->GetIndex();
        int32_t value = 0;
        switch (option->GetId()) {
        case kBrightnessDayOptionId:
            if (index < item->GetCount())
                ApplyBrightnessLevel(brightnessDayLevel, index);
            break;
        case kBrightnessNightOptionId:
            if (index < item->GetCount())
                ApplyBrightnessLevel(brightnessNightLevel, index);
            break;
        case kLanguageOptionId:
            // Each pass visits all options, so the switch is made only when the choice differs
            // from the language in use; otherwise every pass would repeat it.
            if (IntValueAt(*item, index, value) && speech && value != speech->GetLanguage()) {
                sVoiceLanguage = value;
                LanguageSelection selection;
                selection.language = value;
                selection.textLanguage = value;
                selection.voiceName = L"standard";
                if (store)
                    store->ChangeLanguage(selection);
                m_languageChanged = true;
                // Saved unless a voice is picked: the standard recorded voice of the language.
                sChosenVoice = ChosenVoice{true, std::wstring(), L"sound", L"standard"};
                // Finds the display name of the language's recorded voice called "standard",
                // passing over speech synthesis. If there is none, the display name stays empty
                // while type and name are kept.
                for (const XmlStringMap& voice : VoiceList())
                    if (IsOfLanguage(voice, value) && ValueOf(voice, L"Name") == L"standard" &&
                        ValueOf(voice, L"SpeakerType") != L"tts") {
                        sChosenVoice.displayName = ValueOf(voice, L"DisplayName");
                        break;
                    }
            }
            break;
        case kVoiceOptionId:
            ApplyVoice(*option, *item, index);
            break;
        case kDistanceUnitOptionId:
            // Takes effect at once but is not stored here; Save later writes the unit that speech
            // reports.
            if (IntValueAt(*item, index, value) && speech && value != speech->GetDistanceUnit()) {
                speech->SetDistanceUnit(value);
                // The thresholds differ by unit: the store rebuilds the page.
                if (store)
                    store->SetCategoryDirty();
            }
            break;
        case kJunctionViewOptionId: {
            bool on = false;
            std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
            if (session && BoolValueAt(*item, index, on))
                session->SetJunctionViewActive(on);
            // The flag is 0 only while the session reports the junction view ready; no session
            // gives 1.
            option->SetFlag(session && session->IsJunctionViewReady() ? 0 : 1);
            break;
        }
        case kPoiWarnerOptionId:
            // The flag turns to 0 once HandleAction has stored that the info was shown.
            option->SetFlag(StoredBool(L"/Settings/InfoShown", false) ? 0 : 1);
            break;
        default:
            break;
        }
    }
    return true;
}

void CSettingsApplier::ApplyBrightnessLevel(int32_t& shown, uint32_t index)
{
    // Turns the index, counted from 0, into a level counted from 1. The comparison keeps repeated
    // passes away from the device. Index 2 gives level 3, and 3 * 12.5 = 37.5 is cut to 37
    // percent.
    const int32_t level = static_cast<int32_t>(index) + 1;
    if (level == shown)
        return;
    shown = level;
    // Eight steps of 12.5 percent, cut to whole percent: 12, 25, 37, ... 100.
    plat::GetDeviceServices().SetBrightness(static_cast<uint32_t>(level * 12.5), 100);
}

void CSettingsApplier::ApplyVoice(CSettingsOption& option, const SettingsOptionItemBase& item, uint32_t index)
{
    int32_t number = 0;
    // False when the item has no entry at this index; then no voice is applied, but the first pass
    // and the flag at the end are still handled.
    const bool chosen = IntValueAt(item, index, number);
    if (sVoiceCommitted) {
        // The formatter's first pass after the page was built shows the voice in use.
        sVoiceCommitted = false;
    } else if (chosen && (number != sVoiceNumber || m_languageChanged)) {
        // Reached when another voice was picked or the language has just changed. A changed
        // language counts even if the position is the same, because the voice in use has to follow
        // it.
        const std::vector<XmlStringMap> voices = VoiceList();
        const bool languageHasVoices = std::any_of(voices.begin(), voices.end(), [](const XmlStringMap& voice) {
            return IsOfLanguage(voice, sVoiceLanguage);
        });
        if (m_languageChanged && !languageHasVoices) {
            // A language without voices keeps the standard voice its switch chose: a voice of
            // another language would be no match.
            m_languageChanged = false;
        } else if (number > 0 && static_cast<size_t>(number) <= voices.size()) {
            if (m_languageChanged) {
                m_languageChanged = false;
                // The entries were built for the language before the switch, so the number still
                // points to a voice of that language. It is translated into a position for the new
                // one before it is used.
                number = FindVoicePosition(voices, number, sVoiceLanguage);
            }
            // Remembered after the translation, so that a later pass showing this position does
            // not apply the voice again.
            sVoiceNumber = number;
            // Positions count from 1: number 3 is voices[2].
            const XmlStringMap& voice = voices[static_cast<size_t>(number) - 1];
            const bool tts = ValueOf(voice, L"SpeakerType") == L"tts";
            LanguageSelection selection;
            selection.language = sVoiceLanguage;
            selection.textLanguage = sVoiceLanguage;
            selection.voiceName = ValueOf(voice, L"Name");
            selection.options = {tts ? 1 : 0, 2, 2};
            // Noted before the service is asked, so the choice is stored by Save even when there
            // is no service to apply it now.
            sChosenVoice =
                ChosenVoice{true, ValueOf(voice, L"DisplayName"), tts ? L"tts" : L"sound", ValueOf(voice, L"Name")};
            if (std::shared_ptr<INavAppCore> app = ServiceSlot<INavAppCore>::Get())
                app->SetLanguage(selection);
        }
    }
    // With fewer than two voices there is nothing to choose, and the flag is 1.
    option.SetFlag(item.GetCount() < 2 ? 1 : 0);
}

bool CSettingsApplier::HandleAction(int32_t actionId)
{
    // Other actions need nothing from this class and are answered with true as well.
    if (actionId != kPoiWarnerInfoActionId)
        return true;
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance()) {
        // Written to the store directly and not through an item, so it does not wait for Save's
        // loop; ApplyLive reads it for the flag of the POI warner option.
        store->SetInt(kSettingsUser, L"/Settings/InfoShown", 1);
        store->SetSettingsTouched();
    }
    return true;
}

// Committing also drops a voice still waiting to be stored; with false it stays pending. The
// language and the position are kept either way.
void CSettingsApplier::SetVoiceCommitted(bool committed)
{
    sVoiceCommitted = committed;
    if (committed)
        sChosenVoice = ChosenVoice{};
}

// Puts back the values of the program start, so the next page takes its language from speech
// again.
void CSettingsApplier::ResetVoiceState()
{
    sVoiceCommitted = true;
    sVoiceLanguage = 0;
    sVoiceNumber = 0;
    sChosenVoice = ChosenVoice{};
}

// --- confirming the page ---

bool CSettingsApplier::Save()
{
    // An unchanged page writes nothing and returns before the end of the method, so the static
    // voice state also stays as it is.
    if (!IsChanged())
        return true;
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    std::shared_ptr<IAppFunctionality> speech = Speech();
    // This loop has to come first: the steps below read the new values back from the store and not
    // from the items.
    for (uint32_t i = 0; i < GetItemCount(); ++i) {
        SettingsOptionItemBase* item = GetItem(i);
        // The voice keys hold the voice's names, written below; the item's value is only a
        // position in this run's voice list.
        if (item->GetId() != kVoiceOptionId)
            item->GetBinder().Save();
    }
    // Says only that the page had items; none of the steps below changes it.
    const bool result = GetItemCount() > 0;

    const int32_t speedTable = StoredInt(kSettingsUser, L"/Settings/Sound/SpeedDependent", 0);
    if (speech) {
        // The stored value picks the table by its ID: 2 reads
        // "/Settings/Sound/SpeedDependent@ID='2'" from the application document. With 0 the volume
        // no longer follows the speed.
        if (speedTable != 0) {
            speech->SetSpeedDependentVolume(true);
            std::wstring text;
            if (store)
                store->GetString(kSettingsApplication,
                                 (L"/Settings/Sound/SpeedDependent@ID='" + std::to_wstring(speedTable) + L"'").c_str(),
                                 text);
            speech->SetSpeedVolumeTable(SpeedVolumeTable::Parse(text));
            // The speed addends go on top: leave them room.
            if (speech->GetVolume() > 60)
                speech->SetVolume(60);
        } else {
            speech->SetSpeedDependentVolume(false);
        }
        // Replaces what the item saved with the unit speech really uses, so the two cannot
        // disagree after a restart.
        if (store)
            store->SetInt(kSettingsLanguage, L"/Settings/DistanceUnit", speech->GetDistanceUnit());
    }

    std::shared_ptr<IMapViewManager> views = ServiceSlot<IMapViewManager>::Get();
    if (views)
        views->ApplyAutoZoomSettings();
    if (six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl()) {
        if (std::shared_ptr<MapControlImpl> map = core->GetWholeMapControl(true)) {
            // The flat and the perspective view have separate automatic zoom settings; the one for
            // the view now shown decides. Mode 2 is automatic and 1 is not, and a missing setting
            // counts as automatic.
            const bool perspective = map->Is3DView();
            const bool automatic =
                StoredBool(perspective ? L"/Settings/AutoZoom/AutoZoom3D" : L"/Settings/AutoZoom/AutoZoom2D", true);
            map->SetAutoZoomMode(automatic ? 2 : 1);
        }
    }
    if (store)
        store->ApplyBrightness();
    // The entry with value 1 selects the 24-hour clock, which is also the default when nothing is
    // stored.
    plat::GetDeviceServices().Set24Hours(StoredInt(kSettingsUser, L"/Settings/TimeFormat", 1) != 0);

    if (HasWarnerCategories()) {
        if (StoredInt(kSettingsUser, L"/Settings/POIWarner/Active", 1) == -1) {
            // Not decided yet: ask, and let the answer apply it.
            CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
            std::shared_ptr<ISettingsCommandFactory> commands = ServiceSlot<ISettingsCommandFactory>::Get();
            // If the question cannot be asked, the stored value stays -1, so a later Save of a
            // changed page tries again.
            if (handler && commands) {
                auto* accept = new CPoiWarnerAnswerCmd(true);
                auto* decline = new CPoiWarnerAnswerCmd(false);
                CGUICommand* question = commands->MakeMessageBox(ui::TXT_POI_WARNER_QUESTION, MessageBoxIcon::kWarning,
                                                                 kOnText, accept, kOffText, decline);
                // The question carries both answers. If it was not made, nobody else knows them,
                // so they are handed back to the handler one by one.
                if (question) {
                    PostGuiCommand(*handler, question);
                } else {
                    handler->RemoveCommand(accept);
                    handler->RemoveCommand(decline);
                }
            }
        } else {
            if (std::shared_ptr<ISettingsAppCore> app = ServiceSlot<ISettingsAppCore>::Get())
                app->ApplyPoiWarnerSettings();
            if (views)
                views->ApplyPoiVisibility();
        }
    }

    // The menu animation setting reaches the GUI as a queued command, so it takes effect when the
    // queue runs it and not within this call.
    std::shared_ptr<ICommandFactory> factory = ServiceSlot<ICommandFactory>::Get();
    std::shared_ptr<IGuiCommandHandler> queue = ServiceSlot<IGuiCommandHandler>::Get();
    if (factory && queue) {
        if (std::unique_ptr<IGuiCommand> property =
                factory->MakeStoreGlobalPropertyCommand(StoredBool(L"/Settings/TessaroMenueAnmiation", false)))
            queue->AddCommand(std::move(property));
    }

    if (store) {
        // The language comes from speech and not from the item, so the store gets the one really
        // in use.
        if (speech)
            store->SetInt(kSettingsLanguage, L"/Settings/Language", speech->GetLanguage());
        // Only a voice chosen since the last save replaces the stored one.
        if (sChosenVoice.pending) {
            // Mind the pairing: the key ending in Name takes the display name, and the key ending
            // in Sound takes the voice's own name.
            store->SetString(kSettingsLanguage, L"/Settings/SfsSound/Name", sChosenVoice.displayName);
            store->SetString(kSettingsLanguage, L"/Settings/SfsSound/Sound", sChosenVoice.name);
            store->SetString(kSettingsLanguage, L"/Settings/SfsSound/Type", sChosenVoice.type);
        }
        // Comes after the last value has been set, so that the save includes the language and
        // voice written just above.
        store->SaveUserSettings();
    }
    // The edit is over, with or without a store: nothing is pending, and the next page reads its
    // language from speech.
    sChosenVoice = ChosenVoice{};
    sVoiceCommitted = true;
    return result;
}
