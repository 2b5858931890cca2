/*
 * Turns speech requests and settings into calls on the voice, the onboard server and the TMC
 * manager reached through the component context. The language, distance, beep and travel profile
 * setters change one guidance record under the component's lock and then push it whole. Speaking
 * and playing files need an open core and a voice that InitVoice has initialised; otherwise the
 * call is dropped silently. Open replays the stored language settings, which initialises the voice
 * and sends the guidance record. The program folder is shared by the whole process under a mutex
 * of its own, taken alone or inside the component's lock.
 */
#include "speech/app_functionality_impl.h"

#include <algorithm>
#include <mutex>

#include "base/counted_mutex.h"
#include "base/locked_access.h"
#include "base/system.h"
#include "platform/file.h"

namespace {

std::mutex g_programFolderMutex; // guards g_programFolder
std::wstring g_programFolder;

// The folder of the running program with its last separator.
std::wstring ProgramFolder()
{
    // Held over the test and the lookup, so two first callers cannot both fill the folder; the
    // returned copy is also made under it.
    std::lock_guard<std::mutex> lock(g_programFolderMutex);
    // Empty means not looked up yet. Setting an empty program folder therefore makes the next call
    // look it up again.
    if (g_programFolder.empty()) {
        std::wstring module = plat::GetModuleFileName();
        // The cut comes before the search, so in a longer path the last separator within the first
        // 260 characters counts.
        if (module.size() > 260)
            module.resize(260);
        const size_t slash = module.find_last_of(L'\\');
        // The + 1 keeps the separator, because callers append names directly: "C:\Navi\app.exe"
        // gives "C:\Navi\". A path without a separator gives "\".
        g_programFolder = slash == std::wstring::npos ? std::wstring(L"\\") : module.substr(0, slash + 1);
    }
    return g_programFolder;
}

// The number is the search key, the name selects the voice and the code becomes the sentence
// column of the guidance settings.
struct LanguageRow {
    int32_t number;
    const wchar_t* name;
    int32_t code;
};
// Numbers have gaps and codes do not follow the row order: number 4 has code 2. No row uses code
// 0, which belongs to the German fallback in GetVoiceLanguageName.
constexpr LanguageRow kLanguages[] = {
    {1, L"english", 1},      {3, L"french", 3},      {4, L"spanish", 2},     {5, L"italian", 4},
    {6, L"dutch", 5},        {7, L"portuguese", 15}, {8, L"swedish", 7},     {9, L"danish", 6},
    {10, L"finnish", 13},    {11, L"norwegian", 14}, {12, L"czech", 12},     {20, L"greek", 9},
    {21, L"usenglish", 8},   {22, L"usspanish", 10}, {23, L"turkish", 11},   {24, L"polish", 17},
    {26, L"flemish", 16},    {29, L"russian", 19},   {32, L"hungarian", 18}, {65, L"brazilian", 20},
    {67, L"canadianfr", 21},
};

} // namespace

// No voice is initialised here: voiceReady_ stays false, and speech is dropped until InitVoice
// succeeds.
AppFunctionalityImpl::AppFunctionalityImpl(const six::IntfPtr<IComponentContext>& context)
    : BasicComp(context), soundFolder_(ProgramFolder() + L"sound")
{
    DebugTrace("Created AppFunctionality\n");
}

AppFunctionalityImpl::~AppFunctionalityImpl()
{
    {
        // The inner block releases the lock again before DisconnectAll runs.
        MutexGuard guard(lock_);
        if (six::RefCntPtr<IVoice> voice = FetchVoice())
            DisconnectListener(voice->SpeakingListeners(), this);
    }
    // Forwarding runs on the voice's thread: no call may reach this object once it goes.
    DisconnectAll();
}

// Callers use GetContext() without a further check after a true result, so true has to imply that
// there is a context.
bool AppFunctionalityImpl::CoreOpen() const
{
    return IsNaviLibOpen(GetContext());
}

// Returns an empty pointer without a context or when the context supplies no voice. A voice
// returned here may still be uninitialised, which is why callers also ask Ready.
six::RefCntPtr<IVoice> AppFunctionalityImpl::FetchVoice() const
{
    six::RefCntPtr<IVoice> voice;
    if (GetContext())
        GetContext()->GetSpeechOutput(voice);
    return voice;
}

// Number 4 gives "spanish" and 2; a number without a row, such as -1, gives "german" and 0. The
// name is written in both cases.
int32_t AppFunctionalityImpl::GetVoiceLanguageName(int32_t languageId, std::wstring& name)
{
    for (const LanguageRow& row : kLanguages) {
        if (row.number == languageId) {
            name = row.name;
            return row.code;
        }
    }
    name = L"german";
    return 0;
}

// The path needs its trailing separator, since file and folder names are appended as they are. The
// voice is not initialised again here, so it gets the new sound folder with the next InitVoice.
void AppFunctionalityImpl::SetProgramFolder(const std::wstring& path)
{
    {
        // Released before lock_ is taken. SetSoundFolder takes this mutex while holding lock_, so
        // nesting them the other way round here could deadlock.
        std::lock_guard<std::mutex> lock(g_programFolderMutex);
        g_programFolder = path;
    }
    MutexGuard guard(lock_);
    soundFolder_ = path + L"sound";
}

std::wstring AppFunctionalityImpl::GetProgramFolder()
{
    return ProgramFolder();
}

void AppFunctionalityImpl::Speak(const wchar_t* text, SpeakOptions options)
{
    MutexGuard guard(lock_);
    if (!CoreOpen() || !text)
        return;
    six::RefCntPtr<IVoice> voice = FetchVoice();
    if (!Ready(voice))
        return;
    // With the beep on, "[Radar]" becomes "[Beep][Radar][EOF]"; noBeep leaves out the first token
    // for this one call.
    std::wstring spoken = guidance_.fseVariant && !options.noBeep ? L"[Beep]" + std::wstring(text) : std::wstring(text);
    spoken += L"[EOF]";
    // Tested before the abort, so a muted call without force does not interrupt what is being
    // spoken.
    if (muted_ && !options.force)
        return;
    if (options.abortFirst)
        voice->Abort();
    INaviLibCoreComponents* core = GetContext()->GetCore();
    six::RefCntPtr<IGPSManager> gps = core ? core->GetGPSManager() : six::RefCntPtr<IGPSManager>();
    if (speedDependentVolume_ && gps) {
        six::RefCntPtr<IGpsState> state;
        gps->GetGpsState(state);
        // Without a state of fix class 2 the volume is left as the last call set it.
        if (state && state->GetFixClass() == 2) {
            // The step goes onto the user's volume, never onto the last stepped one: without a
            // base of its own the volume would climb with every sentence.
            if (baseVolume_ < 0)
                baseVolume_ = currentVolume_;
            // With a base of 60 and a step of 10 the voice gets 70, and 70 again for the next
            // sentence at that speed. The volume listeners are told the stepped value as well.
            SetVoiceVolume(baseVolume_ + speedVolumeTable_.AutoVolume(state->GetSpeed()));
        }
    }
    DebugTrace(L"***Speak: %ls\n", spoken.c_str());
    voice->Speak(spoken);
}

// The kind is an index into the table. Kind 2 is the one entry that does not abort running speech;
// kind 5 aborts it and says "[Attention][Radar]".
void AppFunctionalityImpl::Announce(int32_t kind)
{
    static const struct {
        const wchar_t* text;
        bool abortFirst;
    } kAnnouncements[] = {
        {L"[lauter]", true},
        {L"[leiser]", true},
        {L"[Attention]", false},
        {L"[TMCOnRoute]", true},
        {L"[TrafficJamCollideWithRoute]", true},
        {L"[Attention][Radar]", true},
    };
    // Rejects negative and too large kinds before the table is indexed.
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kAnnouncements)))
        return;
    Speak(kAnnouncements[kind].text, {.abortFirst = kAnnouncements[kind].abortFirst});
}

void AppFunctionalityImpl::PlaySoundFile(const wchar_t* soundName, const std::wstring& archivePath)
{
    MutexGuard guard(lock_);
    if (!CoreOpen() || !soundName)
        return;
    six::RefCntPtr<IVoice> voice = FetchVoice();
    if (!Ready(voice) || muted_)
        return;
    // A sound file has no token text to put the beep in, so the beep goes ahead as a sentence of
    // its own.
    if (guidance_.fseVariant)
        voice->Speak(L"[Beep][EOF]");
    // An empty archive path means that the sound name is played as a plain file.
    if (!archivePath.empty())
        voice->PlayArchiveFile(archivePath, soundName);
    else
        voice->PlayFile(soundName);
}

// Takes no lock itself; its callers hold lock_. It leaves muted_ and baseVolume_ alone, so the
// speed steps can use it without changing the user's setting.
void AppFunctionalityImpl::SetVoiceVolume(int32_t percent)
{
    // A base of 95 with a step of 10 would be 105 and becomes 100.
    const int32_t volume = std::clamp(percent, 0, 100);
    // Kept also while no voice is ready, for the next voice.
    currentVolume_ = volume;
    six::RefCntPtr<IVoice> voice = FetchVoice();
    if (!Ready(voice))
        return;
    voice->SetVolume(volume);
    // Reached only with a ready voice: a volume that is merely kept for later is not announced.
    NotifyListeners(volumeListeners_, volume);
}

void AppFunctionalityImpl::SetVolume(int32_t percent)
{
    MutexGuard guard(lock_);
    if (!CoreOpen())
        return;
    // Zero and below mute, but unlike SetMute this does not abort the running sentence.
    // baseVolume_ keeps its earlier value.
    if (percent < 1) {
        muted_ = true;
    } else {
        muted_ = false;
        // A volume set while the steps are off is the base when they come on.
        baseVolume_ = speedDependentVolume_ ? percent : -1;
    }
    SetVoiceVolume(percent);
}

int32_t AppFunctionalityImpl::GetVolume()
{
    MutexGuard guard(lock_);
    if (!CoreOpen())
        return -1;
    // Reports the user's own volume, not the stepped one: with base 60 and the voice at 70 the
    // answer is 60.
    if (speedDependentVolume_ && baseVolume_ >= 0)
        return baseVolume_;
    six::RefCntPtr<IVoice> voice = FetchVoice();
    // -1 means that there is no volume to report, as with a closed core above.
    return Ready(voice) ? voice->GetVolume() : -1;
}

void AppFunctionalityImpl::SetSpeedDependentVolume(bool on)
{
    // Switching on changes no volume at once: the next Speak with a suitable GPS state takes the
    // base and applies the first step.
    LockedSet(lock_, speedDependentVolume_, on);
}

bool AppFunctionalityImpl::GetSpeedDependentVolume()
{
    return LockedGet(lock_, speedDependentVolume_);
}

void AppFunctionalityImpl::SetSpeedVolumeTable(const SpeedVolumeTable& table)
{
    LockedSet(lock_, speedVolumeTable_, table);
}

bool AppFunctionalityImpl::SetOutputMode(int32_t mode)
{
    MutexGuard guard(lock_);
    six::RefCntPtr<IVoice> voice = FetchVoice();
    // The order matters: Ready has to come before the call through the voice pointer, which may be
    // empty.
    return CoreOpen() && Ready(voice) && voice->SetOutputMode(mode);
}

int32_t AppFunctionalityImpl::GetOutputMode()
{
    MutexGuard guard(lock_);
    six::RefCntPtr<IVoice> voice = FetchVoice();
    // 0 is also the answer when the core is closed or no voice is ready.
    return CoreOpen() && Ready(voice) ? voice->GetOutputMode() : 0;
}

// Takes no lock; StopOutput and SetMute call it with lock_ held. It asks for a voice but not for
// Ready, so the abort also reaches a voice whose Init failed.
void AppFunctionalityImpl::StopSpeech()
{
    if (!CoreOpen())
        return;
    if (six::RefCntPtr<IVoice> voice = FetchVoice())
        voice->Abort();
}

void AppFunctionalityImpl::StopOutput()
{
    MutexGuard guard(lock_);
    StopSpeech();
}

void AppFunctionalityImpl::SetMute(bool on)
{
    MutexGuard guard(lock_);
    // Without a change the listeners are not told again.
    if (on == muted_)
        return;
    if (on)
        StopSpeech();
    muted_ = on;
    // Muting leaves the voice's own volume untouched and reports 0 to the listeners. Unmuting
    // reports GetVolume, which is -1 while no voice is ready.
    const int32_t volume = on ? 0 : GetVolume();
    NotifyListeners(volumeListeners_, volume);
}

bool AppFunctionalityImpl::IsMuted()
{
    return LockedGet(lock_, muted_);
}

void AppFunctionalityImpl::SetSoundFolder(const wchar_t* path)
{
    MutexGuard guard(lock_);
    // Null and empty both select the default folder below the program folder.
    soundFolder_ = path ? path : L"";
    if (soundFolder_.empty())
        soundFolder_ = ProgramFolder() + L"sound";
    // The voice learns its folder through Init alone, so a ready voice is initialised again.
    // Otherwise the folder waits for the next InitVoice.
    if (Ready(FetchVoice()))
        InitVoice(voiceLanguage_);
}

std::wstring AppFunctionalityImpl::GetSoundFolder()
{
    return LockedGet(lock_, soundFolder_);
}

std::wstring AppFunctionalityImpl::GetVoiceLanguage()
{
    return LockedGet(lock_, voiceLanguage_);
}

GuidanceSettings AppFunctionalityImpl::GetGuidanceSettings()
{
    return LockedGet(lock_, guidance_);
}

void AppFunctionalityImpl::ReleaseCaches()
{
    MutexGuard guard(lock_);
    if (!CoreOpen())
        return;
    six::RefCntPtr<IOnboardServer> server;
    GetContext()->GetOnboardServer(server);
    if (server) {
        six::RefCntPtr<IStreetIndex> index;
        server->GetStreetIndex(index);
        if (index)
            index->ClearCache();
    }
    GetContext()->ReleaseCache();
}

int32_t AppFunctionalityImpl::LoadPoiCategories(const wchar_t* categoryFile)
{
    MutexGuard guard(lock_);
    INaviLibCoreComponents* core = GetContext() ? GetContext()->GetCore() : nullptr;
    // Without map functionality or a category table the result is 0; otherwise it is whatever
    // ReloadAll returns.
    if (!core || !core->HasMapFunctionality())
        return 0;
    six::RefCntPtr<IPoiCategoryTable> categories = core->GetPoiCategories();
    if (!categories)
        return 0;
    return categories->ReloadAll(categoryFile ? std::wstring(categoryFile) : ProgramFolder() + L"poi.cat");
}

void AppFunctionalityImpl::SetLanguage(int32_t languageId, int32_t mapLanguageId)
{
    // Starts from a fresh record, so a voice name, voice family or street name options set earlier
    // are replaced by the defaults.
    LanguageSettings settings;
    settings.languageId = languageId;
    settings.mapLanguageId = mapLanguageId;
    SetLanguageSettings(settings);
}

void AppFunctionalityImpl::SetLanguageSettings(const LanguageSettings& settings)
{
    MutexGuard guard(lock_);
    // Both comparisons need the old record and must stay ahead of the assignment below.
    const bool languageChanged = languageSettings_.languageId != settings.languageId;
    // -1 follows the language: language 4 with map language -1 gives map language 4.
    int32_t mapLanguage = settings.mapLanguageId == -1 ? settings.languageId : settings.mapLanguageId;
    bool mapLanguageChanged = languageSettings_.mapLanguageId != mapLanguage;
    languageSettings_ = settings;
    languageSettings_.mapLanguageId = mapLanguage;

    std::wstring name;
    guidance_.sentenceColumn = GetVoiceLanguageName(settings.languageId, name);
    guidance_.textToSpeech = settings.speechOutputType == 1 ? 1 : 0;
    // Packs two values into one number: low 1 and high 2 give 1 + 4 * 2 = 9.
    guidance_.streetNameOptions = settings.streetNameOptionsLow + 4 * settings.streetNameOptionsHigh;
    // An explicit voice name wins, then the family with the language number, then the table name.
    // Family "x" with language 4 gives "x_4".
    if (!settings.voiceName.empty())
        voiceLanguage_ = settings.voiceName;
    else if (settings.voiceFamily.empty())
        voiceLanguage_ = name;
    else
        voiceLanguage_ = settings.voiceFamily + L"_" + std::to_wstring(settings.languageId);

    INaviLibCoreComponents* core = GetContext() ? GetContext()->GetCore() : nullptr;
    if (core)
        core->SetSpeechOutputType(settings.speechOutputType);
    InitVoice(voiceLanguage_);
    // Comes after the sentence column and speech options are filled in, as the whole record is
    // sent.
    PushGuidanceSettings();

    if (!GetContext())
        return;
    // Without a map language of their own, these four languages take map language 20.
    if (settings.mapLanguageId == -1 &&
        (mapLanguage == 12 || mapLanguage == 23 || mapLanguage == 24 || mapLanguage == 32)) {
        mapLanguage = 20;
        languageSettings_.mapLanguageId = mapLanguage;
        // Needed when the stored map language was already 12 and now follows language 12: the
        // comparison above saw no change, yet the TMC manager must learn 20.
        mapLanguageChanged = true;
    }
    if (core && core->HasMapFunctionality()) {
        six::RefCntPtr<IOnboardServer> server;
        GetContext()->GetOnboardServer(server);
        if (server)
            server->SetLanguage(mapLanguage);
        // The server is told the map language on each call that gets here, but the categories are
        // reloaded only for a new language.
        if (languageChanged) {
            if (six::RefCntPtr<IPoiCategoryTable> categories = core->GetPoiCategories())
                categories->ReloadForLanguage();
        }
    }
    if (mapLanguageChanged && core) {
        if (six::RefCntPtr<ITmcLanguage> tmc = core->GetTMCManager())
            tmc->SetLanguage(mapLanguage);
    }
}

void AppFunctionalityImpl::GetLanguageSettings(LanguageSettings& out)
{
    MutexGuard guard(lock_);
    out = languageSettings_;
}

int32_t AppFunctionalityImpl::GetLanguage()
{
    MutexGuard guard(lock_);
    return languageSettings_.languageId;
}

void AppFunctionalityImpl::SetDistanceUnit(int32_t unit)
{
    MutexGuard guard(lock_);
    guidance_.distanceColumn = unit == 1 ? 1 : 0;
    PushGuidanceSettings();
}

int32_t AppFunctionalityImpl::GetDistanceUnit()
{
    MutexGuard guard(lock_);
    const int32_t v = guidance_.distanceColumn;
    // The odd columns 1, 3 and 5 belong to unit 1, whichever travel profile chose them.
    return v == 1 || v == 3 || v == 5 ? 1 : 0;
}

void AppFunctionalityImpl::SetAnnouncementBeep(bool on)
{
    MutexGuard guard(lock_);
    // Speak and PlaySoundFile read this same field to decide on the beep.
    guidance_.fseVariant = on ? 1 : 0;
    PushGuidanceSettings();
}

bool AppFunctionalityImpl::GetAnnouncementBeep()
{
    MutexGuard guard(lock_);
    return guidance_.fseVariant != 0;
}

void AppFunctionalityImpl::SetTravelProfile(int32_t profile)
{
    MutexGuard guard(lock_);
    const int32_t v = guidance_.distanceColumn;
    // Even columns are metric. The unit survives a change of profile: column 3 with profile 12
    // becomes 5, and another profile then makes it 1.
    const bool metric = v == 0 || v == 2 || v == 4;
    guidance_.pedestrian = 0;
    if (profile == 9) {
        guidance_.distanceColumn = metric ? 2 : 3;
    } else if (profile == 12) {
        guidance_.pedestrian = 1;
        guidance_.distanceColumn = metric ? 4 : 5;
    } else {
        guidance_.distanceColumn = metric ? 0 : 1;
    }
    PushGuidanceSettings();
}

// Callers hold lock_. Before the core is open nothing is sent; the record is kept and Open sends
// it later through SetLanguageSettings.
void AppFunctionalityImpl::PushGuidanceSettings()
{
    if (!CoreOpen())
        return;
    six::RefCntPtr<IOnboardServer> server;
    GetContext()->GetOnboardServer(server);
    if (server)
        server->SetGuidanceSettings(guidance_);
}

void AppFunctionalityImpl::InitVoice(const std::wstring& languageName)
{
    if (!GetContext())
        return;
    six::RefCntPtr<IVoice> voice = FetchVoice();
    if (!voice)
        return;
    // Detached before Close and connected again only after a successful Init.
    DisconnectListener(voice->SpeakingListeners(), this);
    voice->Close();
    voiceReady_ = voice->Init(0, soundFolder_, languageName);
    if (voiceReady_) {
        Forward(voice);
        // Gives the newly initialised voice the volume that was kept, including one set while no
        // voice was ready.
        SetVoiceVolume(currentVolume_);
    }
}

void AppFunctionalityImpl::Forward(const six::RefCntPtr<IVoice>& voice)
{
    // Connecting twice would tell every listener each change twice.
    DisconnectListener(voice->SpeakingListeners(), this);
    ConnectListener(voice->SpeakingListeners(), this, &AppFunctionalityImpl::NotifySpeaking);
}

void AppFunctionalityImpl::NotifySpeaking(bool speaking)
{
    NotifyListeners(speakingListeners_, speaking);
}

void AppFunctionalityImpl::Open()
{
    MutexGuard guard(lock_);
    if (!CoreOpen())
        return;
    // -1 means that no language has been chosen yet, so an earlier choice is not overwritten by
    // the server's default.
    if (languageSettings_.languageId == -1) {
        six::RefCntPtr<IOnboardServer> server;
        GetContext()->GetOnboardServer(server);
        if (server)
            languageSettings_.languageId = server->GetDefaultLanguage();
    }
    // The record with its own map language (-1 follows the language).
    const LanguageSettings stored = languageSettings_;
    // The copy is needed: SetLanguageSettings overwrites languageSettings_ while still reading its
    // argument. Passed the member itself, it would no longer see the -1 when it picks map language
    // 20. It locks again under the lock held here, so lock_ must allow nesting.
    SetLanguageSettings(stored);
    // Also connects a voice whose Init failed. After a successful Init this is a second call,
    // which Forward turns into a single connection.
    if (six::RefCntPtr<IVoice> voice = FetchVoice())
        Forward(voice);
}
