#include "speech/sound_player.h"

#include "base/tests/wait_until.h"
#include "platform/transcript.h"
#include "speech/tests/sound_fixture.h"

namespace {

using soundtest::DecodeWhole;
using soundtest::EncodeOgg;
using soundtest::NoisyTone;
using soundtest::Scaled16;

using Members = std::vector<std::pair<std::wstring, std::vector<uint8_t>>>;

// The word a voice volume of `percent` gives each channel.
uint32_t Word(uint32_t percent)
{
    return percent * 65535 / 100;
}

class SoundPlayerTest : public soundtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        voice = std::make_unique<SoundPlayer>();
        ASSERT_TRUE(ConnectListener(voice->SpeakingListeners(), &speaking, &soundtest::SpeakingLog::OnSpeaking));
    }
    void TearDown() override
    {
        voice.reset();
        SoundTest::TearDown();
    }

    // An Ogg voice "ENG" whose members are the given files.
    void OggVoice(const Members& members)
    {
        PutArchive(L"\\Sound\\ENG_sound.sfs", members);
        ASSERT_TRUE(voice->Init(0, L"\\Sound", L"ENG"));
        ASSERT_TRUE(voice->SetVolume(100));
    }
    // Speaks and waits for the end of the sentence: one more "not speaking" than before.
    void SpeakAndWait(const std::wstring& text)
    {
        auto ends = [this] {
            const auto log = speaking.Log();
            return std::count(log.begin(), log.end(), false);
        };
        const auto before = ends();
        ASSERT_TRUE(voice->Speak(text));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ends() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(ends(), before);
    }
    // Waits until that many sounds were recorded and the voice reported its end; sounds queued
    // by separate calls may take one pass or several.
    void WaitForSounds(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto log = speaking.Log();
            if (Recorded().size() >= count && !log.empty() && !log.back())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "only " << Recorded().size() << " of " << count << " sounds";
    }
    // Every "speaking" was followed by its "not speaking".
    static bool Paired(const std::vector<bool>& log)
    {
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i] != (i % 2 == 0))
                return false;
        }
        return log.size() % 2 == 0;
    }

    const std::vector<uint8_t> beep = EncodeOgg(NoisyTone(22050, 1, 0.3, 880), "-q 2");
    const std::vector<uint8_t> attention = EncodeOgg(NoisyTone(22050, 1, 0.6, 440), "-q 2");
    const std::vector<uint8_t> eof = EncodeOgg(NoisyTone(22050, 1, 0.2, 220), "-q 2");
    std::unique_ptr<SoundPlayer> voice;
    soundtest::SpeakingLog speaking;
};

TEST(SoundKind, ComesFromTheLastFourCharactersInTwoSpellings)
{
    const std::pair<const wchar_t*, SoundKind> cases[] = {
        {L"Beep.ogg", kSoundOgg}, {L"\\Sound\\x.OGG", kSoundOgg}, {L"Beep.wav", kSoundWav},
        {L"Beep.WAV", kSoundWav}, {L"Beep.Wav", kSoundNone},      {L"Beep.oga", kSoundNone},
        {L"wav", kSoundNone},     {L".wav", kSoundWav},           {L"", kSoundNone},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(SoundKindOfName(name), kind) << std::string(name, name + wcslen(name));
}

TEST_F(SoundPlayerTest, TokenTextsNameMembersWithTheVoicesExtension)
{
    PutArchive(L"\\Sound\\ENG_sound.sfs", {{L"Beep.ogg", beep}});
    PutArchive(L"\\Sound\\GER_waves.sfs", {{L"Beep.wav", wavetest::MakeWave(8000, 1, 8, {128})}});
    EXPECT_TRUE(voice->MemberNames(L"[Beep]").empty()); // before Init
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> ogg;
    };
    const Case cases[] = {
        {L"[Beep] [lauter] [EOF]", {L"Beep", L"lauter", L"EOF"}},
        {L"[Attention] [DestinationInPedestrianZone][EOF]", {L"Attention", L"DestinationInPedestrianZone", L"EOF"}},
        {L"   [Beep]  [EOF]  ", {L"Beep", L"EOF"}},
        {L"[Beep]][lauter][EOF]", {L"Beep"}},      // two adjacent "]" end the text
        {L"[Beep] [lauter", {L"Beep", L"lauter"}}, // a token after the last "]" counts
        {L"", {}},
    };
    for (const char* language : {"ENG", "GER"}) {
        ASSERT_TRUE(voice->Init(0, L"\\Sound\\", std::wstring(language, language + 3)));
        const std::wstring extension = std::string(language) == "ENG" ? L".ogg" : L".wav";
        for (const Case& c : cases) {
            std::vector<std::wstring> expected;
            for (const std::wstring& name : c.ogg)
                expected.push_back(name + extension);
            EXPECT_EQ(voice->MemberNames(c.text), expected) << language;
        }
    }
}

TEST_F(SoundPlayerTest, InitChoosesTheLanguagesArchiveTheWavOneFirst)
{
    const auto wave = wavetest::MakeWave(8000, 1, 8, {128, 130});
    PutArchive(L"\\Sound\\ENG_sound.sfs", {{L"Beep.ogg", beep}});
    PutArchive(L"\\Sound\\GER_sound.sfs", {{L"Beep.ogg", beep}});
    PutArchive(L"\\Sound\\GER_waves.sfs", {{L"Beep.wav", wave}});
    struct Case {
        const wchar_t* folder;
        const wchar_t* language;
        bool ok;
        const wchar_t* archive;
    };
    const Case cases[] = {
        {L"\\Sound", L"ENG", true, L"\\Sound\\ENG_sound.sfs"},
        {L"/Sound/", L"ENG", true, L"/Sound/ENG_sound.sfs"},
        {L"\\Sound\\", L"GER", true, L"\\Sound\\GER_waves.sfs"}, // both there: WAV
        {L"\\Sound", L"FRA", false, L""},
        {L"", L"ENG", false, L""},
    };
    for (const Case& c : cases) {
        SoundPlayer fresh;
        EXPECT_EQ(fresh.Init(0, c.folder, c.language), c.ok) << (c.ok ? "ok" : "fails");
        EXPECT_EQ(fresh.GetArchivePath(), c.archive);
        EXPECT_EQ(fresh.GetStatusText(), c.ok ? "OK" : "Not OK");
    }
    // A failed Init keeps the voice it had; Close makes it uninitialised.
    ASSERT_TRUE(voice->Init(0, L"\\Sound", L"GER"));
    EXPECT_FALSE(voice->Init(0, L"\\Sound", L"FRA"));
    EXPECT_EQ(voice->GetStatusText(), "OK");
    EXPECT_TRUE(voice->Close());
    EXPECT_FALSE(voice->Close());
    EXPECT_EQ(voice->GetStatusText(), "Not OK");
}

TEST_F(SoundPlayerTest, WithoutInitNothingIsQueuedAndVolumeIsRefused)
{
    EXPECT_FALSE(voice->Speak(L"[Beep]"));
    EXPECT_FALSE(voice->PlayFile(L"\\x.wav"));
    EXPECT_FALSE(voice->PlayArchiveFile(L"\\Sound\\ENG_sound.sfs", L"Beep.ogg"));
    EXPECT_FALSE(voice->Abort());
    EXPECT_FALSE(voice->SetVolume(50));
    EXPECT_EQ(voice->GetVolume(), 0);
    EXPECT_FALSE(voice->SetOutputMode(1));
    EXPECT_EQ(voice->GetOutputMode(), 0);

    OggVoice({{L"Beep.ogg", beep}});
    const std::pair<int32_t, int32_t> volumes[] = {{0, 0}, {1, 1}, {50, 50}, {99, 99}, {100, 100}};
    for (const auto& [set, got] : volumes) {
        EXPECT_TRUE(voice->SetVolume(set));
        EXPECT_EQ(voice->GetVolume(), got) << set;
    }
    EXPECT_FALSE(voice->SetVolume(101));
    EXPECT_FALSE(voice->SetVolume(-1));
    EXPECT_EQ(voice->GetVolume(), 100);
}

TEST_F(SoundPlayerTest, OggVoiceSpeaksTheTokensInOrderAtItsVolumeAndRestoresTheOutputVolume)
{
    OggVoice({{L"Beep.ogg", beep}, {L"Attention.ogg", attention}, {L"EOF.ogg", eof}});
    ASSERT_TRUE(voice->SetVolume(50));
    plat::WaveOutSetVolume(0, 0x12345678u);
    SpeakAndWait(L"[Beep] [Attention] [EOF]");
    EXPECT_EQ(speaking.Log(), (std::vector<bool>{true, false}));
    uint32_t master = 0;
    plat::WaveOutGetVolume(0, master);
    EXPECT_EQ(master, 0x12345678u);

    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 3u);
    const std::vector<uint8_t>* files[] = {&beep, &attention, &eof};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(recorded[i].samples == Scaled16(DecodeWhole(*files[i]), Word(50))) << i;

    // Texts spoken one after another are played one after another.
    ASSERT_TRUE(voice->Speak(L"[EOF]"));
    ASSERT_TRUE(voice->Speak(L"[Beep]"));
    WaitForSounds(5);
    EXPECT_TRUE(Paired(speaking.Log()));
    const auto more = Recorded();
    ASSERT_EQ(more.size(), 5u);
    EXPECT_TRUE(more[3].samples == Scaled16(DecodeWhole(eof), Word(50)));
    EXPECT_TRUE(more[4].samples == Scaled16(DecodeWhole(beep), Word(50)));
}

TEST_F(SoundPlayerTest, StreamedFileWhoseHeadersPassTheFirstSmallBlockPlaysWhole)
{
    // Large files are read in 4096-byte blocks, but 44.1 kHz stereo headers take more: the
    // first block is larger so that the stream opens.
    const auto large = EncodeOgg(NoisyTone(44100, 2, 7.0, 440), "-q 4");
    ASSERT_GT(large.size(), 102400u);
    OggVoice({{L"Large.ogg", large}});
    SpeakAndWait(L"[Large]");
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].format.channels, 2u);
    EXPECT_TRUE(recorded[0].samples == DecodeWhole(large));
}

TEST_F(SoundPlayerTest, VolumeModesDecideWhichVolumeScalesTheSound)
{
    OggVoice({{L"Beep.ogg", beep}});
    const auto whole = DecodeWhole(beep);
    struct Case {
        const char* what;
        int32_t mode;
        bool control;
        uint32_t gain; // of the voice at 50 % over a whole output at 25 %
    };
    const uint32_t quarter = Word(25);
    const Case cases[] = {
        {"mode 0 sets the whole output", 0, true, Word(50)},
        {"mode 0 without volume control leaves it", 0, false, quarter},
        {"mode 1 scales the Ogg device", 1, true, Word(50) * quarter / 0xFFFF},
    };
    size_t count = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(voice->SetVolume(50));
        ASSERT_TRUE(voice->SetOutputMode(c.mode));
        EXPECT_EQ(voice->GetOutputMode(), c.mode);
        voice->SetDeviceVolumeControl(c.control);
        plat::WaveOutSetVolume(0, quarter | (quarter << 16));
        SpeakAndWait(L"[Beep]");
        const auto recorded = Recorded();
        ASSERT_EQ(recorded.size(), ++count) << c.what;
        EXPECT_TRUE(recorded.back().samples == Scaled16(whole, c.gain)) << c.what;
        uint32_t master = 0;
        plat::WaveOutGetVolume(0, master);
        EXPECT_EQ(master, quarter | (quarter << 16)) << c.what;
    }
}

TEST_F(SoundPlayerTest, WavVoicePlaysItsMembersAsCompleteImages)
{
    const auto low = wavetest::Tone(11025, 3000, 440);
    const auto high = wavetest::Tone(11025, 2000, 880);
    PutArchive(L"\\Sound\\ENG_waves.sfs", {{L"Beep.wav", wavetest::MakeWave(11025, 1, 16, wavetest::Bytes16(low))},
                                           {L"EOF.wav", wavetest::MakeWave(11025, 1, 16, wavetest::Bytes16(high))}});
    ASSERT_TRUE(voice->Init(0, L"\\Sound", L"ENG"));
    ASSERT_TRUE(voice->SetVolume(100));
    SpeakAndWait(L"[Beep] [EOF]");
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].format.samplesPerSec, 11025u);
    EXPECT_TRUE(recorded[0].samples == wavetest::Bytes16(low));
    EXPECT_TRUE(recorded[1].samples == wavetest::Bytes16(high));
    EXPECT_EQ(speaking.Log(), (std::vector<bool>{true, false}));
}

TEST_F(SoundPlayerTest, AtVolumeZeroQueuedTextsAreDropped)
{
    OggVoice({{L"Beep.ogg", beep}, {L"EOF.ogg", eof}});
    ASSERT_TRUE(voice->SetVolume(0));
    ASSERT_TRUE(voice->Speak(L"[Beep]"));
    EXPECT_FALSE(speaking.WaitStarted(1500));
    ASSERT_TRUE(voice->SetVolume(100));
    SpeakAndWait(L"[EOF]");
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_TRUE(recorded[0].samples == DecodeWhole(eof));
}

TEST_F(SoundPlayerTest, SingleFilesPlayByTheirEndingsAndAnUnknownEndingEndsThePassEarly)
{
    OggVoice({{L"Beep.ogg", beep}});
    std::filesystem::create_directories(root / "Sounds");
    const auto tone = wavetest::Tone(8000, 800, 500);
    Put(L"\\Sounds\\Chime.WAV", wavetest::MakeWave(8000, 1, 16, wavetest::Bytes16(tone)));
    Put(L"\\Sounds\\Notes.txt", {'h', 'i'});
    Put(L"\\Sounds\\Ding.ogg", attention);

    ASSERT_TRUE(voice->PlayFile(L"\\Sounds\\Chime.WAV"));
    ASSERT_TRUE(speaking.WaitEnded());
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_TRUE(Recorded()[0].samples == wavetest::Bytes16(tone));

    // The text file ends its pass; the next pass plays what is still queued. An empty path
    // and a file without sound leave the queue like the rest.
    ASSERT_TRUE(voice->PlayFile(L""));
    ASSERT_TRUE(voice->PlayFile(L"\\Sounds\\Notes.txt"));
    ASSERT_TRUE(voice->PlayFile(L"\\Sounds\\Ding.ogg"));
    ASSERT_TRUE(voice->PlayArchiveFile(L"\\Sound\\ENG_sound.sfs", L"Beep.ogg"));
    WaitForSounds(3);
    // The early end reports the end of speaking too, so every pass is paired.
    const auto log = speaking.Log();
    EXPECT_TRUE(Paired(log));
    EXPECT_GE(log.size(), 6u);
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_TRUE(recorded[1].samples == DecodeWhole(attention));
    EXPECT_TRUE(recorded[2].samples == DecodeWhole(beep));

    // A sentence none of whose sounds exist still ends its "speaking".
    SpeakAndWait(L"[Missing] [Gone]");
    EXPECT_TRUE(Paired(speaking.Log()));
}

TEST_F(SoundPlayerTest, DamagedMembersAreSkippedAndTheSentenceGoesOn)
{
    auto cutWave = wavetest::MakeWave(8000, 1, 16, wavetest::Bytes16(wavetest::Tone(8000, 4000, 300)));
    cutWave.resize(cutWave.size() / 2);
    const auto longer = EncodeOgg(NoisyTone(22050, 1, 3.0, 440), "-q 4");
    auto cutOgg = longer;
    cutOgg.resize(cutOgg.size() / 2);
    std::vector<uint8_t> garbage(5000, 0x4F);
    OggVoice({{L"Beep.ogg", beep},
              {L"Cut.wav", cutWave},
              {L"Garbage.ogg", garbage},
              {L"CutOgg.ogg", cutOgg},
              {L"EOF.ogg", eof}});
    SpeakAndWait(L"[Garbage] [Beep] [Missing] [CutOgg] [EOF]");
    ASSERT_TRUE(voice->PlayArchiveFile(L"\\Sound\\ENG_sound.sfs", L"Cut.wav"));
    ASSERT_TRUE(voice->Speak(L"[EOF]"));
    WaitForSounds(4);

    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 4u); // the garbage and the cut WAV image play nothing
    EXPECT_TRUE(recorded[0].samples == DecodeWhole(beep));
    const auto cutWhole = DecodeWhole(longer);
    ASSERT_LT(recorded[1].samples.size(), cutWhole.size()); // the cut Ogg: its start
    EXPECT_TRUE(std::equal(recorded[1].samples.begin(), recorded[1].samples.end(), cutWhole.begin()));
    EXPECT_TRUE(recorded[2].samples == DecodeWhole(eof));
    EXPECT_TRUE(recorded[3].samples == DecodeWhole(eof));
}

class PacedSoundPlayerTest : public SoundPlayerTest {
protected:
    void SetUp() override
    {
        SoundPlayerTest::SetUp();
        paced = std::make_shared<soundtest::PacedSink>(8);
        plat::SetWaveSink(paced);
    }
    std::shared_ptr<soundtest::PacedSink> paced;
};

TEST_F(PacedSoundPlayerTest, AbortCutsTheSoundAtTheNextBlockEvenWhenASpeakFollowsAtOnce)
{
    const auto longOgg = EncodeOgg(NoisyTone(22050, 1, 12.0, 300), "-q 10");
    ASSERT_GT(longOgg.size(), 102400u); // streamed in small blocks
    OggVoice({{L"Long.ogg", longOgg}, {L"Beep.ogg", beep}});
    plat::WaveOutSetVolume(0, 0x11112222u);
    ASSERT_TRUE(voice->Speak(L"[Long] [Beep]"));
    ASSERT_TRUE(speaking.WaitStarted());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A loaded machine may have played less by now than the start compared below.
    ASSERT_TRUE(WaitUntil([&] { return paced->Pulled() >= 20000; }));
    ASSERT_TRUE(voice->Abort());
    ASSERT_TRUE(voice->Speak(L"[Beep]")); // right after: the abort still holds for the long sound
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (paced->Streams().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (speaking.Log().size() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The aborted pass reports its end too.
    EXPECT_EQ(speaking.Log(), (std::vector<bool>{true, false, true, false}));
    uint32_t master = 0;
    plat::WaveOutGetVolume(0, master);
    EXPECT_EQ(master, 0x11112222u); // restored after the aborted pass too

    const auto streams = paced->Streams();
    ASSERT_EQ(streams.size(), 2u);
    const auto longWhole = DecodeWhole(longOgg);
    EXPECT_LT(streams[0].samples.size(), longWhole.size() / 2);
    EXPECT_TRUE(std::equal(streams[0].samples.begin(), streams[0].samples.begin() + 20000, longWhole.begin()));
    const auto beepWhole = DecodeWhole(beep);
    ASSERT_GE(streams[1].samples.size(), beepWhole.size());
    EXPECT_TRUE(std::equal(beepWhole.begin(), beepWhole.end(), streams[1].samples.begin()));
}

TEST_F(PacedSoundPlayerTest, CallersQueueWithoutWaitingWhileASoundPlaysOut)
{
    // One block that decodes into one buffer: the pass hands it over at once and then waits
    // about two seconds for it to play out at twice the real pace.
    paced = std::make_shared<soundtest::PacedSink>(2);
    plat::SetWaveSink(paced);
    const auto sound = EncodeOgg(NoisyTone(22050, 1, 4.0, 300), "-q -1");
    ASSERT_LE(sound.size(), 20480u);
    OggVoice({{L"Sound.ogg", sound}, {L"Beep.ogg", beep}});
    ASSERT_TRUE(voice->Speak(L"[Sound]"));
    ASSERT_TRUE(speaking.WaitStarted());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(voice->Speak(L"[Beep]"));
        EXPECT_TRUE(voice->SetVolume(100));
        EXPECT_EQ(voice->GetVolume(), 100);
        // Well below the play-out that a waiting caller would sit through.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    }
    ASSERT_TRUE(speaking.WaitEnded());
}

TEST_F(SoundPlayerTest, SpeaksThroughTheSdlDeviceOnTheDummyDriver)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1); // before SDL's audio starts
    auto sdl = plat::SdlWaveSink();
    ASSERT_NE(sdl, nullptr);
    plat::SetWaveSink(sdl);
    OggVoice({{L"Beep.ogg", beep}, {L"EOF.ogg", eof}});
    const auto start = std::chrono::steady_clock::now();
    SpeakAndWait(L"[Beep] [EOF]");
    // 0.5 s of sound at the device's pace.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(speaking.Log(), (std::vector<bool>{true, false}));
}

TEST(SoundPlayerFactory, HandsOutAnUninitialisedVoice)
{
    six::RefCntPtr<IVoice> voice;
    CreateSoundPlayer(voice);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->GetStatusText(), "Not OK");
}

// A transcript line is "<milliseconds> <text>".
std::vector<std::pair<uint64_t, std::string>> TranscriptLines(const std::filesystem::path& file)
{
    std::vector<std::pair<uint64_t, std::string>> lines;
    const std::vector<uint8_t> bytes = wavetest::ReadHostFile(file);
    std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        const size_t blank = line.find(' ');
        lines.emplace_back(std::stoull(line.substr(0, blank)), line.substr(blank + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST_F(SoundPlayerTest, TheTranscriptHoldsEachSentenceThenTheMembersPlayedWhileTheSinkHoldsTheirSound)
{
    const TemporaryHostFolder folder("transcript");
    ASSERT_TRUE(plat::SetSpeechTranscript(folder.Path() / "speech.txt"));
    const auto low = wavetest::Tone(11025, 3000, 440);
    const auto high = wavetest::Tone(11025, 2000, 880);
    PutArchive(L"\\Sound\\ENG_waves.sfs", {{L"Beep.wav", wavetest::MakeWave(11025, 1, 16, wavetest::Bytes16(low))},
                                           {L"Now.wav", wavetest::MakeWave(11025, 1, 16, wavetest::Bytes16(high))}});
    ASSERT_TRUE(voice->Init(0, L"\\Sound", L"ENG"));
    ASSERT_TRUE(voice->SetVolume(100));
    SpeakAndWait(L"[Beep][Now] [Missing] [EOF]");
    SpeakAndWait(L"[Now]");
    // Framing alone says no words: its members are all there is to write.
    SpeakAndWait(L"[Beep][EOF]");
    plat::SetSpeechTranscript({});

    const auto lines = TranscriptLines(folder.Path() / "speech.txt");
    std::vector<std::string> texts;
    for (const auto& line : lines)
        texts.push_back(line.second);
    // A member the voice lacks is not played, so not heard; the sentence still says it.
    EXPECT_EQ(texts, (std::vector<std::string>{"Now Missing", "Beep.wav", "Now.wav", "Now", "Now.wav", "Beep.wav"}));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1].first, lines[i].first);
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_TRUE(recorded[0].samples == wavetest::Bytes16(low));
    EXPECT_TRUE(recorded[1].samples == wavetest::Bytes16(high));
}

TEST_F(PacedSoundPlayerTest, AnAbortedSentenceThatWasNotBegunIsNotInTheTranscript)
{
    const TemporaryHostFolder folder("transcript-abort");
    ASSERT_TRUE(plat::SetSpeechTranscript(folder.Path() / "speech.txt"));
    const auto longOgg = EncodeOgg(NoisyTone(22050, 1, 12.0, 300), "-q 10");
    OggVoice({{L"Long.ogg", longOgg}, {L"Beep.ogg", beep}});
    ASSERT_TRUE(voice->Speak(L"[Long]"));
    ASSERT_TRUE(speaking.WaitStarted());
    // The speaking flag rises when the sentence is taken; on a loaded machine the player may
    // not have begun it yet, and the abort would drop it too.
    ASSERT_TRUE(WaitUntil([&] {
        const auto lines = TranscriptLines(folder.Path() / "speech.txt");
        return !lines.empty() && lines.back().second == "Long.ogg";
    }));
    ASSERT_TRUE(voice->Speak(L"[Beep] [Dropped] [EOF]")); // waits behind the long sound
    ASSERT_TRUE(voice->Abort());
    ASSERT_TRUE(voice->Speak(L"[Kept]"));
    // The kept sentence begun and the voice quiet again: the dropped one would have come before
    // it. (Whether a sentence of missing members raises the speaking flag is not what counts.)
    ASSERT_TRUE(WaitUntil([&] {
        const auto lines = TranscriptLines(folder.Path() / "speech.txt");
        const auto log = speaking.Log();
        return !lines.empty() && lines.back().second == "Kept" && !log.empty() && !log.back();
    }));
    plat::SetSpeechTranscript({});

    std::vector<std::string> texts;
    for (const auto& line : TranscriptLines(folder.Path() / "speech.txt"))
        texts.push_back(line.second);
    EXPECT_EQ(texts, (std::vector<std::string>{"Long", "Long.ogg", "Kept"}));
}

TEST(SoundPlayerSentence, TheWordsOfATokenTextWithoutItsFraming)
{
    const struct {
        const wchar_t* text;
        const char* sentence;
    } cases[] = {
        {L"[Beep][In] [200] [metres] [turn] [left][EOF]", "In 200 metres turn left"},
        {L"  [You] [have] [reached] [your] [destination] [on] [the] [right]  ",
         "You have reached your destination on the right"},
        {L"[Now] [Beep] [EOF] [turn]", "Now Beep EOF turn"}, // framing only where it frames
        {L"[Beep][EOF]", ""},
        {L"[Attention]][Radar]", "Attention"}, // two adjacent "]" end the text, as for the members
        {L"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundPlayer::SentenceOf(c.text), c.sentence) << c.sentence;
}

} // namespace
