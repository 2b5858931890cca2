/*
 * Tests AppFunctionalityImpl against a FakeCore that hands out recording fakes for the voice, the
 * onboard server, GPS, TMC and the POI categories. A test drives the component and then reads what
 * the fakes noted, while a Listener collects the volume and speaking notifications. Opened brings
 * the component to a ready voice at volume 50; from there the tests change the core's open flag or
 * the fakes' public fields to reach a case. The last test puts an SvoxVoice in place of the fake
 * voice and checks the sound that comes out.
 */
#include "speech/app_functionality_impl.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/tests/fake_component_context.h"
#include "speech/svox_voice.h"
#include "speech/tests/sound_fixture.h"

namespace {

// Records what the component asks of the voice; speaking is told on request.
class FakeVoice : public IVoice {
public:
    bool initResult = true;
    std::vector<std::wstring> inits; // language names
    std::wstring initFolder;
    std::vector<std::wstring> spoken;
    std::vector<std::pair<std::wstring, std::wstring>> files; // archive, name
    int aborts = 0;
    int closes = 0;
    int32_t volume = 0;
    std::vector<int32_t> volumes;
    int32_t outputMode = 0;

    bool Init(uint32_t, std::wstring folder, std::wstring name) override
    {
        initFolder = folder;
        inits.push_back(name);
        return initResult;
    }
    bool Speak(const std::wstring& text) override
    {
        spoken.push_back(text);
        return true;
    }
    bool PlayArchiveFile(const std::wstring& archive, const std::wstring& name) override
    {
        files.emplace_back(archive, name);
        return true;
    }
    bool PlayFile(const std::wstring& path) override
    {
        files.emplace_back(L"", path);
        return true;
    }
    std::string GetStatusText() override { return "OK"; }
    bool Abort() override
    {
        ++aborts;
        return true;
    }
    bool Close() override
    {
        ++closes;
        return true;
    }
    bool SetOutputMode(int32_t mode) override
    {
        outputMode = mode;
        return true;
    }
    int32_t GetOutputMode() override { return outputMode; }
    bool SetVolume(int32_t percent) override
    {
        volume = percent;
        volumes.push_back(percent);
        return true;
    }
    int32_t GetVolume() override { return volume; }
    void SetDeviceVolumeControl(bool) override {}
    // Raises the speaking notification from outside the voice, as the fake has no synthesis thread
    // that would do it.
    void Tell(bool speaking) { NotifySpeaking(speaking); }
};

struct FakeStreetIndex : IStreetIndex {
    int clears = 0;
    void ClearCache() override { ++clears; }
};

struct FakeServer : IOnboardServer {
    int32_t defaultLanguage = 3;
    std::vector<GuidanceSettings> pushed;
    std::vector<int32_t> languages;
    six::RefCntPtr<FakeStreetIndex> index{new FakeStreetIndex};
    int32_t GetDefaultLanguage() override { return defaultLanguage; }
    void SetGuidanceSettings(const GuidanceSettings& s) override { pushed.push_back(s); }
    void SetLanguage(int32_t l) override { languages.push_back(l); }
    void GetStreetIndex(six::RefCntPtr<IStreetIndex>& out) override { out = index; }
};

struct FakeGpsState : IGpsState {
    // With 2 the tests expect the speed to count, with 1 they expect it to be ignored.
    int32_t fix = 2;
    int16_t speed = 0;
    int32_t GetFixClass() override { return fix; }
    int16_t GetSpeed() override { return speed; }
};

struct FakeGps : IGPSManager {
    six::RefCntPtr<FakeGpsState> state{new FakeGpsState};
    void GetGpsState(six::RefCntPtr<IGpsState>& out) override { out = state; }
};

struct FakeTmc : ITmcLanguage {
    std::vector<int32_t> languages;
    void SetLanguage(int32_t l) override { languages.push_back(l); }
};

struct FakePoi : IPoiCategoryTable {
    std::vector<std::wstring> reloads;
    int languageReloads = 0;
    int32_t ReloadAll(const std::wstring& file) override
    {
        reloads.push_back(file);
        // The tests look for this value to see that the result is passed through unchanged.
        return 7;
    }
    void ReloadForLanguage() override { ++languageReloads; }
};

// The core: its voice, server and components; the voice kind follows the output type.
struct FakeCore : FakeComponentContext, INaviLibCoreComponents {
    FakeCore() : FakeComponentContext(true) {}
    six::RefCntPtr<FakeVoice> voice{new FakeVoice};
    six::RefCntPtr<IVoice> realVoice; // used instead of the fake when set
    six::RefCntPtr<FakeServer> server{new FakeServer};
    six::RefCntPtr<FakeGps> gps{new FakeGps};
    six::RefCntPtr<FakeTmc> tmc{new FakeTmc};
    six::RefCntPtr<FakePoi> poi{new FakePoi};
    bool maps = true;
    std::vector<int32_t> outputTypes;
    int cacheReleases = 0;

    void GetSpeechOutput(six::RefCntPtr<IVoice>& out) override
    {
        if (realVoice)
            out = realVoice;
        else
            out = voice;
    }
    void GetOnboardServer(six::RefCntPtr<IOnboardServer>& out) override { out = server; }
    INaviLibCoreComponents* GetCore() override { return this; }
    void ReleaseCache() override { ++cacheReleases; }
    six::RefCntPtr<IGPSManager> GetGPSManager() override { return gps; }
    six::RefCntPtr<ITmcLanguage> GetTMCManager() override { return tmc; }
    bool HasMapFunctionality() override { return maps; }
    six::RefCntPtr<IPoiCategoryTable> GetPoiCategories() override { return poi; }
    // Only recorded: GetSpeechOutput hands out the same voice whatever the type.
    void SetSpeechOutputType(int32_t type) override { outputTypes.push_back(type); }
};

// Records the component's volume and speaking notifications.
class Listener : public ListenerTarget {
public:
    // Ends the connections first, so that no notification reaches a listener that is gone.
    ~Listener() { DisconnectAll(); }
    void OnVolume(int32_t v) { volumes.push_back(v); }
    void OnSpeaking(bool s) { speaking.push_back(s); }
    std::vector<int32_t> volumes;
    std::vector<bool> speaking;
};

class AppFunctionalityTest : public testing::Test {
protected:
    void SetUp() override
    {
        core = six::RefCntPtr<FakeCore>(new FakeCore);
        speech = std::make_unique<AppFunctionalityImpl>(six::IntfPtr<IComponentContext>(core));
        speech->SetProgramFolder(L"\\App\\");
        ASSERT_TRUE(ConnectListener(speech->VolumeListeners(), &listener, &Listener::OnVolume));
        ASSERT_TRUE(ConnectListener(speech->SpeakingListeners(), &listener, &Listener::OnSpeaking));
    }
    // The component goes while the core and the connected listener still exist; by member order
    // alone the listener would be destroyed before it.
    void TearDown() override { speech.reset(); }
    FakeVoice& Voice() { return *core->voice; }
    // Opened with the default language, voice ready at volume 50.
    void Opened()
    {
        speech->Open();
        // A failed ASSERT leaves only this helper, not the test that called it. The count of 1
        // also shows that nothing initialised the voice before.
        ASSERT_EQ(Voice().inits.size(), 1u);
        speech->SetVolume(50);
        // Whatever setting the volume to 50 has told is dropped, so the lists in the tests hold
        // only their own changes.
        listener.volumes.clear();
    }

    six::RefCntPtr<FakeCore> core;
    std::unique_ptr<AppFunctionalityImpl> speech;
    Listener listener;
};

TEST_F(AppFunctionalityTest, SpokenTextsAreDecoratedForTheVoice)
{
    Opened();
    speech->SetAnnouncementBeep(true);
    speech->Speak(L"[TMCOnRoute]", {});
    speech->Speak(L"[TMCOnRoute]", {.noBeep = true});
    // A null text is ignored altogether: no "[EOF]" is spoken, and in spite of abortFirst the
    // abort count below stays 0.
    speech->Speak(nullptr, {.abortFirst = true, .noBeep = true});
    EXPECT_EQ(Voice().spoken, (std::vector<std::wstring>{L"[Beep][TMCOnRoute][EOF]", L"[TMCOnRoute][EOF]"}));
    EXPECT_EQ(Voice().aborts, 0);

    // Announcements: only "[Attention]" does not interrupt.
    const struct {
        int32_t kind;
        const wchar_t* text;
        bool aborts;
    } cases[] = {
        {0, L"[Beep][lauter][EOF]", true},
        {1, L"[Beep][leiser][EOF]", true},
        {2, L"[Beep][Attention][EOF]", false},
        {3, L"[Beep][TMCOnRoute][EOF]", true},
        {4, L"[Beep][TrafficJamCollideWithRoute][EOF]", true},
        {5, L"[Beep][Attention][Radar][EOF]", true},
    };
    for (const auto& c : cases) {
        Voice().spoken.clear();
        const int before = Voice().aborts;
        speech->Announce(c.kind);
        EXPECT_EQ(Voice().spoken, std::vector<std::wstring>{c.text}) << c.kind;
        EXPECT_EQ(Voice().aborts - before, c.aborts ? 1 : 0) << c.kind;
    }
    Voice().spoken.clear();
    // 6 is past the last announcement: nothing is spoken, not even the beep or the end marker.
    speech->Announce(6);
    EXPECT_TRUE(Voice().spoken.empty());
}

TEST_F(AppFunctionalityTest, NothingIsSpokenWhileClosedUnreadyOrMuted)
{
    speech->Speak(L"[A]", {}); // core open, voice never initialised
    // Open with a closed core does not initialise the voice, which Opened confirms later by
    // demanding exactly one Init. A volume of -1 is the answer while the voice is not ready.
    core->open = false;
    speech->Open();
    EXPECT_TRUE(Voice().inits.empty());
    EXPECT_EQ(speech->GetVolume(), -1);
    core->open = true;
    Opened();

    speech->SetVolume(0); // mutes, the voice gets 0
    EXPECT_TRUE(speech->IsMuted());
    EXPECT_EQ(Voice().volume, 0);
    speech->Speak(L"[A]", {});
    speech->Speak(L"[B]", {.force = true}); // forced
    speech->PlaySoundFile(L"x.wav", L"");
    // This one list covers three attempts: both "[A]" texts were refused, the one before the voice
    // was ready and the one while muted, and only the forced text passed.
    EXPECT_EQ(Voice().spoken, std::vector<std::wstring>{L"[B][EOF]"});
    EXPECT_TRUE(Voice().files.empty());

    // Above the range, so it is cut to 100; a volume other than 0 also ends the muting.
    speech->SetVolume(150);
    EXPECT_FALSE(speech->IsMuted());
    EXPECT_EQ(Voice().volume, 100);
    EXPECT_EQ(listener.volumes, (std::vector<int32_t>{0, 100}));

    speech->SetMute(true); // stops speech, tells 0, keeps the voice's volume
    EXPECT_EQ(Voice().volume, 100);
    // The count runs from the start of the test, so setting volume 0 earlier did not abort.
    EXPECT_EQ(Voice().aborts, 1);
    // The repeated call tells nothing: after the first two entries the list below has one 0 from
    // muting and one 100 from unmuting.
    speech->SetMute(true);
    speech->SetMute(false);
    EXPECT_EQ(listener.volumes, (std::vector<int32_t>{0, 100, 0, 100}));
}

TEST_F(AppFunctionalityTest, VolumeStepsWithSpeedFromTheUsersVolume)
{
    Opened();
    speech->SetSpeedDependentVolume(true);
    // Each pair is a speed and what is added from that speed on: 120 adds 20, 90 adds 10, 50 adds
    // nothing.
    speech->SetSpeedVolumeTable(SpeedVolumeTable::Parse(L"110-20,80-10,0-0"));
    speech->SetVolume(60);
    listener.volumes.clear();
    FakeGpsState& gps = *core->gps->state;

    const struct {
        int16_t speed;
        int32_t fix;
        int32_t voice;
    } steps[] = {
        {120, 2, 80}, {130, 2, 80},               // no climbing at each sentence
        {90, 2, 70},  {50, 2, 60},  {120, 1, 60}, // without a fix the volume stays
    };
    for (const auto& s : steps) {
        gps.speed = s.speed;
        gps.fix = s.fix;
        speech->Speak(L"[A]", {.abortFirst = true, .noBeep = true});
        EXPECT_EQ(Voice().volume, s.voice) << s.speed;
        // The voice gets the stepped volume, but the component still reports the one the user set.
        EXPECT_EQ(speech->GetVolume(), 60) << s.speed;
    }
    // Five sentences give four entries: without a fix nothing is told, while 130 tells 80 again
    // though it changes nothing.
    EXPECT_EQ(listener.volumes, (std::vector<int32_t>{80, 80, 70, 60}));

    // Switched on after the volume was set: the steps start from that volume, too.
    speech->SetSpeedDependentVolume(false);
    speech->SetVolume(40);
    speech->SetSpeedDependentVolume(true);
    gps.fix = 2;
    for (int i = 0; i < 3; ++i) {
        gps.speed = 120;
        speech->Speak(L"[A]", {.abortFirst = true, .noBeep = true});
        // 40 + 20 each time. If a step started from the voice's last volume, the result would
        // climb to 80 and then 100.
        EXPECT_EQ(Voice().volume, 60) << i;
    }
    EXPECT_EQ(speech->GetVolume(), 40);
}

TEST_F(AppFunctionalityTest, LanguageSettingsChooseVoiceAndTellTheOtherComponents)
{
    speech->Open(); // the server's default language 3
    EXPECT_EQ(speech->GetLanguage(), 3);
    EXPECT_EQ(Voice().inits.back(), L"french");
    EXPECT_EQ(Voice().initFolder, L"\\App\\sound");

    // The rows show how the voice is chosen: a voice name wins over the family, "standard" without
    // a name takes the language number, and with both empty the language decides. Map language -1
    // is derived, 24 becoming 20 unless 24 is asked for; 99 falls back to the german voice but
    // stays 99 as map language.
    const struct {
        int32_t languageId;
        int32_t mapLanguageId;
        const wchar_t* family;
        const wchar_t* voiceName;
        int32_t type;
        const wchar_t* voiceLanguage;
        int32_t code;
        int32_t mapLanguage;
    } cases[] = {
        {1, -1, L"standard", L"", 0, L"standard_1", 1, 1}, {1, -1, L"", L"", 0, L"english", 1, 1},
        {1, -1, L"standard", L"Anna", 1, L"Anna", 1, 1},   {24, -1, L"", L"", 0, L"polish", 17, 20},
        {24, 24, L"", L"", 0, L"polish", 17, 24},          {2, -1, L"", L"", 0, L"german", 0, 2},
        {99, -1, L"", L"", 0, L"german", 0, 99},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the comparison below also demands that the server is told
        // exactly once, even when the map language stays 1 as in the first three cases.
        core->server->languages.clear();
        core->tmc->languages.clear();
        LanguageSettings s;
        s.languageId = c.languageId;
        s.mapLanguageId = c.mapLanguageId;
        s.voiceFamily = c.family;
        s.voiceName = c.voiceName;
        s.speechOutputType = c.type;
        s.streetNameOptionsLow = 1;
        s.streetNameOptionsHigh = 2;
        speech->SetLanguageSettings(s);
        EXPECT_EQ(Voice().inits.back(), c.voiceLanguage) << c.languageId;
        EXPECT_EQ(core->outputTypes.back(), c.type);
        const GuidanceSettings g = core->server->pushed.back();
        EXPECT_EQ(g.sentenceColumn, c.code) << c.languageId;
        EXPECT_EQ(g.textToSpeech, c.type == 1 ? 1 : 0);
        EXPECT_EQ(g.streetNameOptions, 9);
        EXPECT_EQ(core->server->languages, std::vector<int32_t>{c.mapLanguage}) << c.languageId;
        LanguageSettings out;
        speech->GetLanguageSettings(out);
        // The answer is the derived language, not the -1 that was passed in.
        EXPECT_EQ(out.mapLanguageId, c.mapLanguage);
    }
    // The TMC manager hears of changes of the map language only; the POI categories of
    // changes of the language.
    core->tmc->languages.clear();
    const int reloads = core->poi->languageReloads;
    // The loop ended with 99 for both, so this call changes nothing.
    speech->SetLanguage(99, 99);
    EXPECT_TRUE(core->tmc->languages.empty());
    EXPECT_EQ(core->poi->languageReloads, reloads);
    speech->SetLanguage(99, 5);
    EXPECT_EQ(core->tmc->languages, std::vector<int32_t>{5});
    speech->SetLanguage(4, 5);
    // One reload in all: the call that changed only the map language caused none.
    EXPECT_EQ(core->poi->languageReloads, reloads + 1);
}

TEST_F(AppFunctionalityTest, DistanceUnitTravelProfileAndBeepArePushed)
{
    Opened();
    const size_t before = core->server->pushed.size();
    speech->SetDistanceUnit(1);
    speech->SetTravelProfile(12);
    GuidanceSettings g = core->server->pushed.back();
    // The column depends on unit and profile together: unit 1 with profile 12 gives 5, unit 0 with
    // 12 gives 0, unit 0 with 9 gives 2 and unit 0 with 1 gives 0.
    EXPECT_EQ(g.distanceColumn, 5);
    EXPECT_EQ(g.pedestrian, 1);
    EXPECT_EQ(speech->GetDistanceUnit(), 1);
    speech->SetDistanceUnit(0);
    g = core->server->pushed.back();
    EXPECT_EQ(g.distanceColumn, 0);
    EXPECT_EQ(g.pedestrian, 1); // stays until the next travel profile
    speech->SetTravelProfile(9);
    EXPECT_EQ(core->server->pushed.back().distanceColumn, 2);
    EXPECT_EQ(core->server->pushed.back().pedestrian, 0);
    speech->SetTravelProfile(1);
    EXPECT_EQ(core->server->pushed.back().distanceColumn, 0);
    speech->SetAnnouncementBeep(true);
    EXPECT_EQ(core->server->pushed.back().fseVariant, 1);
    // One push for each of the six setter calls since before was taken, none of them joined or
    // left out.
    EXPECT_EQ(core->server->pushed.size(), before + 6);

    core->open = false; // stored, not pushed
    speech->SetAnnouncementBeep(false);
    EXPECT_FALSE(speech->GetAnnouncementBeep());
    EXPECT_EQ(core->server->pushed.size(), before + 6);
}

TEST_F(AppFunctionalityTest, SoundFilesCachesAndPoiCategories)
{
    Opened();
    speech->SetAnnouncementBeep(true);
    speech->PlaySoundFile(L"a.wav", L"\\Demo\\demo.sfs");
    speech->PlaySoundFile(L"\\b.ogg", L"");
    speech->PlaySoundFile(nullptr, L"");
    // The beep is spoken as a text of its own, once for each file; the null name gives neither a
    // beep nor a file.
    EXPECT_EQ(Voice().spoken, (std::vector<std::wstring>{L"[Beep][EOF]", L"[Beep][EOF]"}));
    EXPECT_EQ(Voice().files,
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"\\Demo\\demo.sfs", L"a.wav"}, {L"", L"\\b.ogg"}}));
    speech->ReleaseCaches();
    EXPECT_EQ(core->server->index->clears, 1);
    EXPECT_EQ(core->cacheReleases, 1);

    EXPECT_EQ(speech->LoadPoiCategories(nullptr), 7);
    EXPECT_EQ(speech->LoadPoiCategories(L"\\Maps\\my.cat"), 7);
    EXPECT_EQ(core->poi->reloads, (std::vector<std::wstring>{L"\\App\\poi.cat", L"\\Maps\\my.cat"}));

    speech->SetSoundFolder(nullptr); // back to the program folder's, and the voice again
    EXPECT_EQ(speech->GetSoundFolder(), L"\\App\\sound");
    speech->SetSoundFolder(L"\\Voices");
    // A new folder initialises the voice again at once, with no further call to Open.
    EXPECT_EQ(Voice().initFolder, L"\\Voices");
    EXPECT_TRUE(speech->SetOutputMode(1));
    EXPECT_EQ(speech->GetOutputMode(), 1);
}

TEST_F(AppFunctionalityTest, SpeakingIsForwardedOnceAndAFailedInitLeavesTheVoiceUnready)
{
    Opened(); // Open initialises the voice and adds its own forwarding
    Voice().Tell(true);
    Voice().Tell(false);
    // The list is compared whole, so a voice connected twice would show up as doubled entries.
    EXPECT_EQ(listener.speaking, (std::vector<bool>{true, false}));

    Voice().initResult = false;
    speech->SetLanguage(1, -1);
    Voice().Tell(true); // no longer forwarded
    speech->Speak(L"[A]", {});
    EXPECT_EQ(listener.speaking.size(), 2u);
    EXPECT_TRUE(Voice().spoken.empty());
    EXPECT_EQ(speech->GetVolume(), -1);
    EXPECT_FALSE(speech->SetOutputMode(1));
    speech->StopOutput(); // reaches the voice, ready or not
    EXPECT_EQ(Voice().aborts, 1);
}

// The component speaking through the text-to-speech voice into the WAV sink.
class AppFunctionalityTtsTest : public soundtest::SoundTest {};

TEST_F(AppFunctionalityTtsTest, AnnouncementIsSpokenByTheTextToSpeechVoice)
{
    // The folder name must match what SvoxVoice builds from the language: "english" plus "_tts"
    // under the sound folder.
    std::filesystem::create_directories(root / "App" / "sound" / "english_tts");
    std::ofstream(root / "App" / "sound" / "english_tts" / SvoxVoice::kLingwareFile) << "lingware";
    auto core = six::RefCntPtr<FakeCore>(new FakeCore);
    CreateSvoxVoice(core->realVoice);
    ASSERT_TRUE(core->realVoice);
    soundtest::SpeakingLog log;
    {
        AppFunctionalityImpl speech{six::IntfPtr<IComponentContext>(core)};
        speech.SetProgramFolder(L"\\App\\");
        ASSERT_TRUE(ConnectListener(speech.SpeakingListeners(), &log, &soundtest::SpeakingLog::OnSpeaking));
        LanguageSettings s;
        s.languageId = 1;
        s.speechOutputType = 1;
        speech.SetLanguageSettings(s);
        // Needed because the voice's volume starts at 0, and at 0 the thread throws texts away.
        speech.SetVolume(100);
        speech.Announce(3);
        // The voice tells false only after it has closed the player, so the announcement has
        // played out by then.
        ASSERT_TRUE(log.WaitEnded());
        EXPECT_EQ(log.Log(), (std::vector<bool>{true, false}));
        // Joins the synthesis thread, so the voice can neither add to the recording nor call log
        // when the streams are read.
        core->realVoice->Close();
    }
    const auto streams = Recorded();
    // One announcement is one pass, and a pass opens the device once.
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_GT(streams[0].samples.size(), streams[0].format.avgBytesPerSec / 2);
}

} // namespace
