/*
 * Decides where the advisor's configuration lies, has CAdvisorTables parse its files, turns each
 * failed load into an advisor error, and shares the result with all advisors of the process.
 * PrepareForAdvisor drives the full path under one lock: reset if the archive variant changed,
 * mount, general properties, decision tables, language tables, then Publish. Readers get an
 * immutable snapshot and do not touch the live tables. OnSettingsChanged merely marks the language
 * tables as outdated; ReloadIfRequested or the next PrepareForAdvisor does the reading.
 */
#include "advisor/advisor_config.h"

#include <algorithm>
#include <new>

#include "advisor/advisor_errors.h"
#include "advisor/text_utilities.h"
#include "base/system.h"
#include "platform/text.h"

namespace {

// Only the address matters: it identifies this user to the archive layer, so adding and releasing
// must pass the same variable.
const char kSfsUserTag = 0;
// Ties the registration as an archive user to the lifetime of the static object below, from static
// initialisation to static destruction.
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

const wchar_t* const kConfigFolder = L"/ConfigFiles/";
const wchar_t* const kConfigArchive = L"/ConfigFiles/Advisor.sfs";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

using TextMap = CAdvisorTables::TextMap;

// The result points into the map, so it is valid only until that entry is erased or the map is
// cleared.
const std::wstring* Find(const TextMap& map, const wchar_t* key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The minimum bounds only a value that was read; without the key, the caller's default stays
// untouched. With a minimum of 2, the text "1" gives 2. INT32_MIN switches the bound off.
void ReadInt(const TextMap& map, const wchar_t* key, int32_t& value, int32_t minimum)
{
    if (const std::wstring* text = Find(map, key))
        value = std::max(StringToInt(*text), minimum);
}

void ReadFloat(const TextMap& map, const wchar_t* key, float& value)
{
    if (const std::wstring* text = Find(map, key))
        value = StringToFloat(*text);
}

} // namespace

CAdvisorConfig::CAdvisorConfig() : folder_(GetAbsolutePath(kConfigFolder)) {}

CAdvisorConfig::~CAdvisorConfig()
{
    // Writes to the decision tables last loaded into, so that list must still exist when the
    // configuration is destroyed.
    Reset();
}

bool CAdvisorConfig::SetConfigPath(std::wstring& path)
{
    // In this case the caller's string is left as it is; only the other branch upper-cases it.
    if (path.empty() || path == L"\\" || path == L"/") {
        folder_ = GetAbsolutePath(kConfigFolder);
        archivePath_ = GetAbsolutePath(kConfigArchive);
    } else {
        path = plat::ToUpperWide(path);
        // The upper-casing above lets this one comparison match ".sfs" in any case.
        if (path.find(L".SFS") != std::wstring::npos) {
            archivePath_ = path;
            const size_t cut = path.find_last_of(L"\\/");
            // "C:\DATA\ADVISOR.SFS" gives the folder "C:\DATA\", so table names can be appended
            // directly to it.
            folder_ = (cut == std::wstring::npos ? path : path.substr(0, cut)) + L"\\";
        } else {
            archivePath_.clear();
            folder_ = path;
            // The first branch has taken the empty path, so there is a last character to look at.
            if (!IsSeparator(folder_.back()))
                folder_ += L"\\";
        }
    }
    // An archive that is already in the set is not mounted a second time.
    if (!archivePath_.empty() && !archives_.Exists(archivePath_) && !archives_.Mount(archivePath_))
        RaiseAdvisorError(kAdvisorErrorMount, archivePath_, 77);
    return true;
}

bool CAdvisorConfig::Reset()
{
    // The path must still be set here: it decides whether there is anything to unmount, and the
    // error reports it. It is cleared only afterwards.
    if (!archivePath_.empty() && archives_.Exists(archivePath_) && !archives_.UnmountAll())
        RaiseAdvisorError(kAdvisorErrorUnmount, archivePath_, 91);
    archivePath_.clear();
    tables_.Clear();
    // The pointer is kept after emptying, so a later Reset clears the same list again.
    if (decisionTables_)
        decisionTables_->Clear();
    return true;
}

bool CAdvisorConfig::LoadGeneral()
{
    // The version comes first, so that properties of a configuration with another version are not
    // taken into the tables.
    if (!tables_.CheckVersion(folder_)) {
        RaiseAdvisorError(kAdvisorErrorVersion, L"", 105);
        return false;
    }
    if (!tables_.LoadGeneralProperties(folder_)) {
        RaiseAdvisorError(kAdvisorErrorGeneral, L"", 112);
        return false;
    }
    return true;
}

bool CAdvisorConfig::LoadSentences(int32_t language, bool textToSpeech)
{
    if (!tables_.LoadSentences(folder_, language, textToSpeech)) {
        RaiseAdvisorError(kAdvisorErrorSentences, L"", 125);
        return false;
    }
    return true;
}

bool CAdvisorConfig::LoadSodTable(int32_t distanceVariant)
{
    if (!tables_.LoadSodTable(folder_, distanceVariant)) {
        RaiseAdvisorError(kAdvisorErrorSod, L"", 139);
        return false;
    }
    return true;
}

bool CAdvisorConfig::LoadDecisionTables(DecisionTables& modules)
{
    if (!tables_.LoadDecisionTables(modules, folder_)) {
        RaiseAdvisorError(kAdvisorErrorDecisionTables, L"", 152);
        return false;
    }
    // Reached only after a successful load; a failed one leaves the earlier list registered for
    // Reset.
    decisionTables_ = &modules;
    return true;
}

bool CAdvisorConfig::LoadStreetDirections(int32_t language)
{
    if (!tables_.LoadStreetDirections(folder_, language)) {
        RaiseAdvisorError(kAdvisorErrorStreetDirections, L"", 166);
        return false;
    }
    return true;
}

// Minimum and maximum alternate, so pair k lies at indexes 2k and 2k+1. The index is also the
// position in angles: "minAngleSlightRight" is entry 2 and fills angles[2]. Reordering the keys
// changes what every reader of angles sees.
const wchar_t* const AdvisorGeneralSettings::kAngleKeys[kAngleCount] = {
    L"minAngleStraightAhead", L"maxAngleStraightAhead", L"minAngleSlightRight", L"maxAngleSlightRight",
    L"minAngleToTheRight",    L"maxAngleToTheRight",    L"minAngleHardRight",   L"maxAngleHardRight",
    L"minAngleReturn",        L"maxAngleReturn",        L"minAngleHardLeft",    L"maxAngleHardLeft",
    L"minAngleToTheLeft",     L"maxAngleToTheLeft",     L"minAngleSlightLeft",  L"maxAngleSlightLeft",
    L"minAngleGS1",           L"maxAngleGS1",           L"minAngleGS2",         L"maxAngleGS2",
};

// Starts from the defaults in the struct and overwrites only what the map holds, so an empty map
// still gives usable settings.
AdvisorGeneralSettings AdvisorGeneralSettings::Read(const TextMap& general, int32_t requestKind)
{
    AdvisorGeneralSettings s;
    // Route descriptions walk the whole route at once.
    if (requestKind == 3 || requestKind == 5)
        s.crossings = 0;
    else
        ReadInt(general, L"Crossings", s.crossings, 2);
    ReadInt(general, L"MaxDist", s.maxDist, INT32_MIN);
    ReadFloat(general, L"JunctionViewFactor", s.junctionViewFactor);
    // ReadFloat has no bounds of its own, so the range is applied afterwards: "3.5" becomes 2.
    s.junctionViewFactor = std::clamp(s.junctionViewFactor, 0.0f, 2.0f);
    ReadInt(general, L"MaxTunnelSearchDistance", s.maxTunnelSearchDistance, 0);
    ReadInt(general, L"RoadThresholdToCountAsUrban", s.roadThresholdToCountAsUrban, 0);
    ReadInt(general, L"UrbanDiameter", s.urbanDiameter, 0);
    static const wchar_t* const kIdleKeys[3] = {L"IdleTimeA", L"IdleTimeB", L"IdleTimeS"};
    for (int i = 0; i < 3; ++i) {
        const std::wstring* text = Find(general, kIdleKeys[i]);
        // Unlike the values read through ReadInt, an empty text keeps the default of 10000 here
        // instead of becoming 0.
        if (text && !text->empty())
            s.idleTime[i] = StringToInt(*text);
    }
    for (int i = 0; i < kAngleCount; ++i) {
        if (const std::wstring* text = Find(general, kAngleKeys[i]))
            s.angles[i] = StringToIntAsFloat(*text);
    }
    if (const std::wstring* text = Find(general, L"SignPostInfo"))
        s.signPostInfo = *text == L"yes";
    ReadInt(general, L"T-Street_Angle", s.tStreetAngle, INT32_MIN);
    ReadInt(general, L"MaxSignPostBackwardsSearchDistance", s.maxSignPostBackwardsSearchDistance, 0);
    ReadFloat(general, L"SpeedIndexTolerance", s.speedIndexTolerance);
    ReadFloat(general, L"LookLikeBifurcation_AngleRange_From", s.lookLikeBifurcationFrom);
    ReadFloat(general, L"LookLikeBifurcation_AngleRange_To", s.lookLikeBifurcationTo);
    ReadFloat(general, L"LookLikeBifurcation_AngleInBetween", s.lookLikeBifurcationInBetween);
    ReadFloat(general, L"MinIgnoreUTurnLength", s.minIgnoreUTurnLength);
    s.minIgnoreUTurnLength = std::max(s.minIgnoreUTurnLength, 0.0f);
    return s;
}

// The key is the plain concatenation: country "D" with suffix ".RoadA" looks up "D.RoadA". A key
// present with an empty value returns the empty text, not the fallback.
std::wstring AdvisorGeneralSettings::CountryText(const TextMap& general, const std::wstring& country,
                                                 const wchar_t* suffix, const std::wstring& fallback)
{
    const auto it = general.find(country + suffix);
    return it == general.end() ? fallback : it->second;
}

AdvisorLoadState& AdvisorLoadState::Instance()
{
    // Constructed on the first call; the language guarantees that this happens once even when
    // several threads arrive together.
    static AdvisorLoadState state;
    return state;
}

// Copies the live tables into a new object and then swaps the pointer, so holders of the previous
// snapshot keep it unchanged. It has to run after the loads, or their results stay invisible to
// readers.
void AdvisorLoadState::Publish()
{
    auto snapshot = std::make_shared<AdvisorConfigSnapshot>();
    snapshot->tables = config_.GetTables();
    snapshot->decisionTables = decisionTables_;
    snapshot_ = std::move(snapshot);
}

// Records the settings whatever the loads return, so a file that failed is not tried again on
// every call, only after another change or reset.
void AdvisorLoadState::LoadLanguageTables(const GuidanceSettings& settings)
{
    const bool tts = TextToSpeechOf(settings);
    config_.LoadSentences(settings.sentenceColumn, tts);
    config_.LoadSodTable(settings.distanceColumn);
    // Without text-to-speech the directions of an earlier load stay.
    if (tts)
        config_.LoadStreetDirections(settings.sentenceColumn);
    language_ = settings.sentenceColumn;
    distanceVariant_ = settings.distanceColumn;
    textToSpeech_ = tts;
    reloadRequested_ = false;
}

AdvisorConfigSnapshotPtr AdvisorLoadState::PrepareForAdvisor(std::wstring& path, const GuidanceSettings& settings)
{
    // Held through all file reading, so other callers wait for the load. The mutex is not
    // recursive: the private helpers called below must not lock it again.
    std::lock_guard<std::mutex> guard(mutex_);
    const bool pedestrian = settings.pedestrian != 0;
    const bool beep = settings.fseVariant != 0;
    const bool tts = TextToSpeechOf(settings);
    // Another archive variant: start over.
    if (pedestrian_ != pedestrian || (!pedestrian_ && beep_ != beep)) {
        // Switching pedestrian mode always leads here. A change of the beep flag does so only
        // outside pedestrian mode; between two pedestrian requests it is ignored.
        config_.Reset();
        loaded_ = false;
        textToSpeech_ = false;
        // Reset has emptied the language tables. -1 differs from every column counted from 0, so
        // the comparison below loads them again.
        language_ = -1;
        distanceVariant_ = -1;
        snapshot_.reset();
    }
    bool changed = false;
    if (!loaded_) {
        config_.SetConfigPath(path);
        // On failure loaded_ stays false, so the next call starts the load anew.
        if (!config_.LoadGeneral())
            return nullptr;
        // Without decision tables the configuration still counts as loaded (error 8 says so).
        config_.LoadDecisionTables(decisionTables_);
        loaded_ = true;
        changed = true;
    }
    if (language_ != settings.sentenceColumn || distanceVariant_ != settings.distanceColumn ||
        pedestrian_ != pedestrian || textToSpeech_ != tts || reloadRequested_) {
        LoadLanguageTables(settings);
        changed = true;
    }
    // The flags are stored only now because both comparisons above need the values of the previous
    // call.
    beep_ = beep;
    pedestrian_ = pedestrian;
    // When nothing changed, the snapshot already published is handed out without copying the
    // tables again.
    if (changed || !snapshot_)
        Publish();
    return snapshot_;
}

// Overwrites the remembered values although the tables still hold the old ones. From then on
// reloadRequested_ alone tells that they differ. Going from column 0 to 2 and back to 0 before a
// reload therefore still reads column 0 again. Changes of the pedestrian or beep flag are not
// looked at here; PrepareForAdvisor handles them.
bool AdvisorLoadState::OnSettingsChanged(const GuidanceSettings& settings)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!loaded_)
        return false;
    const bool tts = TextToSpeechOf(settings);
    if (language_ != settings.sentenceColumn || distanceVariant_ != settings.distanceColumn || textToSpeech_ != tts) {
        reloadRequested_ = true;
        language_ = settings.sentenceColumn;
        distanceVariant_ = settings.distanceColumn;
        textToSpeech_ = tts;
    }
    return true;
}

AdvisorConfigSnapshotPtr AdvisorLoadState::ReloadIfRequested(const GuidanceSettings& settings)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // The lock covers check, load and publication together, so of several advisors noticing the
    // request only the first reloads.
    if (loaded_ && reloadRequested_) {
        LoadLanguageTables(settings);
        Publish();
    }
    return loaded_ ? snapshot_ : nullptr;
}

// The pointer is copied under the lock because Publish may be replacing it on another thread. Null
// before the first load and after a reset whose reload failed.
AdvisorConfigSnapshotPtr AdvisorLoadState::GetSnapshot() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return snapshot_;
}

bool AdvisorLoadState::IsLoaded() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return loaded_;
}

// True from a mismatch seen by OnSettingsChanged until LoadLanguageTables has run, by whichever
// caller.
bool AdvisorLoadState::IsReloadRequested() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return reloadRequested_;
}
