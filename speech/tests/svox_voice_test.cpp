/*
 * Speaks sentences through the voice and judges them by the sound that reaches the wave sink and
 * by the log of passes started and ended. Speak returns while the sentence is still under way, so
 * the tests wait on that log before they count or measure streams. Where a test must act in
 * mid-sentence or see buffers reused, a paced sink replaces the recording one and is read instead.
 * Text preparation and amplification are checked on their own, without a voice.
 */
#include "speech/svox_voice.h"

#include <cmath>
#include <fstream>

#include "base/tests/wait_until.h"
#include "speech/tests/sound_fixture.h"
#include "speech/sound_player.h"
#include "speech/wave_player.h"
#include "platform/transcript.h"

namespace {

using soundtest::Played;

// The samples are held as bytes, so dividing by the byte rate gives the length: 64000 bytes at
// 32000 a second are 2.0. A zero rate gives 0 instead of a division by zero.
double Seconds(const Played& p)
{
    return p.format.avgBytesPerSec ? double(p.samples.size()) / p.format.avgBytesPerSec : 0.0;
}

// Root mean square of the 16-bit samples, so {1000, -1000} gives 1000. The sum is a double because
// three full-scale squares already overflow 32 bits; an empty stream gives 0, not NaN.
double Rms(const Played& p)
{
    const auto samples = wavetest::Samples16(p.samples.data(), p.samples.size());
    double sum = 0;
    for (int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// Long enough to fill several 64 KB blocks.
const std::wstring kLong =
    L"[Attention] in three hundred metres turn left, then keep right and follow the signs towards the "
    L"city centre, the railway station and the harbour, where you continue straight on [EOF]";

// Each test gets a fresh voice, not yet initialised, whose start and end reports go to the log.
class SvoxVoiceTest : public soundtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        voice = std::make_unique<SvoxVoice>();
        ASSERT_TRUE(ConnectListener(voice->SpeakingListeners(), &speaking, &soundtest::SpeakingLog::OnSpeaking));
    }
    void TearDown() override
    {
        // The voice goes first: it is declared before the log, so member destruction alone would
        // let it outlive the listener it reports to.
        voice.reset();
        SoundTest::TearDown();
    }
    // The file's content is a placeholder; Init is only expected to find it in the folder named
    // after the language.
    void PutLingware(const std::string& language)
    {
        const auto folder = root / "Sound" / (language + "_tts");
        std::filesystem::create_directories(folder);
        std::ofstream(folder / SvoxVoice::kLingwareFile) << "lingware";
    }
    void English()
    {
        PutLingware("english");
        ASSERT_TRUE(voice->Init(0, L"\\Sound", L"english"));
        ASSERT_TRUE(voice->SetVolume(100));
    }
    // Streams as a sound card takes them, at `speed` times their pace.
    void Paced(uint32_t speed)
    {
        // The test keeps its own reference to read the streams back; Recorded() is not used after
        // this.
        paced = std::make_shared<soundtest::PacedSink>(speed);
        plat::SetWaveSink(paced);
    }
    // Waits until `passes` passes in all have started (true) or ended (false).
    void WaitPasses(size_t passes, bool started = false)
    {
        // The count runs from the start of the test, so a second sentence is awaited with 2, not
        // 1. Gives up after 2000 turns of 10 ms, about 20 seconds. One copy of the log per turn
        // keeps both iterators in the same vector.
        for (int i = 0; i < 2000; ++i) {
            const auto log = speaking.Log();
            if (std::count(log.begin(), log.end(), started) >= static_cast<long>(passes))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "passes did not come";
    }

    std::unique_ptr<SvoxVoice> voice;
    soundtest::SpeakingLog speaking;
    std::shared_ptr<soundtest::PacedSink> paced;
};

// The cases fit these steps: trim the ends, drop the last [EOF], turn each opening bracket into a
// space and remove the closing one. An @ becomes a space unless a " ." follows later, so in "a@b .
// c@d" only the second changes. Marks in angle brackets pass through.
TEST(SvoxVoiceText, TokenTextsArePreparedForTheEngine)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"[Beep][Attention][EOF]", L" Beep Attention"},
        {L"  [TMCOnRoute] [EOF]  ", L" TMCOnRoute "},
        {L"[EOF][EOF]", L" EOF"}, // only the last one goes
        {L"mail@home .", L"mail@home ."},
        {L"mail@home", L"mail home"},
        {L"a@b . c@d", L"a@b . c d"},
        {L"<mark:direction>left<mark:end>", L"<mark:direction>left<mark:end>"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SvoxVoice::PrepareText(c.in), c.out) << c.in;
}

// The gain is 1.74 with the fraction cut towards zero: 3 gives 5.22, so 5, and -1 stays -1. 20000
// would give 34800 and is held at 32767; the lower limit is -32767, not -32768.
TEST(SvoxVoiceText, SamplesAreAmplifiedAndClipped)
{
    const struct {
        int16_t in;
        int16_t out;
    } cases[] = {{20000, 32767}, {-10000, -17400}, {-20000, -32767}, {100, 174}, {-1, -1}, {0, 0}, {3, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(SvoxVoice::Amplify(c.in), c.out) << c.in;
}

TEST_F(SvoxVoiceTest, InitNeedsAFolderAndTheLingware)
{
    EXPECT_FALSE(voice->Init(0, L"", L"english"));
    // The refusals must be tried before PutLingware, as the file then stays for the rest of the
    // test.
    EXPECT_FALSE(voice->Init(0, L"\\Sound", L"english")); // no lingware yet
    EXPECT_EQ(voice->GetStatusText(), "Not OK");
    EXPECT_FALSE(voice->Speak(L"[Attention][EOF]"));
    EXPECT_FALSE(voice->Abort());
    PutLingware("english");
    ASSERT_TRUE(voice->Init(0, L"\\Sound", L"english"));
    EXPECT_EQ(voice->GetLingwareFolder(), "\\Sound\\english_tts\\");
    EXPECT_EQ(voice->GetStatusText(), "OK");
    EXPECT_EQ(voice->GetOutputMode(), 1);
    EXPECT_FALSE(voice->PlayFile(L"\\a.wav"));
    EXPECT_TRUE(voice->SetVolume(50));
    EXPECT_EQ(voice->GetVolume(), 50);
    EXPECT_FALSE(voice->SetVolume(101));
    EXPECT_TRUE(voice->Close());
    EXPECT_FALSE(voice->Close());
    EXPECT_EQ(voice->GetStatusText(), "Not OK");
}

TEST_F(SvoxVoiceTest, SentenceIsSpokenIntoTheSinkWithTheLoudnessOfSpeech)
{
    English();
    ASSERT_TRUE(voice->Speak(L"[Beep] Turn left onto the main road [EOF]"));
    WaitPasses(1);
    EXPECT_EQ(speaking.Log(), (std::vector<bool>{true, false})); // the end of a pass is told too
    voice->Close();
    const auto streams = Recorded();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].format.channels, 1);
    EXPECT_EQ(streams[0].format.bitsPerSample, 16);
    EXPECT_GT(Seconds(streams[0]), 1.0);
    EXPECT_LT(Seconds(streams[0]), 6.0);
    EXPECT_GT(Rms(streams[0]), 1000.0);

    // Half the volume is half as loud.
    ASSERT_TRUE(voice->Init(0, L"\\Sound", L"english"));
    ASSERT_TRUE(voice->SetVolume(50));
    ASSERT_TRUE(voice->Speak(L"[Beep] Turn left onto the main road [EOF]"));
    WaitPasses(2);
    voice->Close();
    const auto again = Recorded();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NEAR(double(again[1].samples.size()), double(again[0].samples.size()), again[0].samples.size() * 0.05);
    // The tolerance is a twentieth of the full loudness: if the first pass measures 3000, the
    // second must lie within 1350 and 1650.
    EXPECT_NEAR(Rms(again[1]), Rms(again[0]) / 2, Rms(again[0]) * 0.05);
}

TEST_F(SvoxVoiceTest, TheTranscriptHoldsTheSpokenTextAndThenThePlayedMemberInOrderWithTheirSoundInTheSink)
{
    const std::filesystem::path transcript = root / "speech.txt";
    ASSERT_TRUE(plat::SetSpeechTranscript(transcript));
    English();
    ASSERT_TRUE(voice->Speak(L"Turn left onto the main road"));
    WaitPasses(1);
    // Closing the voice before the player starts fixes the order, speech as stream 0 and the tone
    // as stream 1.
    voice->Close();

    const auto tone = wavetest::Tone(11025, 3000, 440);
    PutArchive(L"\\Sound\\ENG_waves.sfs", {{L"Beep.wav", wavetest::MakeWave(11025, 1, 16, wavetest::Bytes16(tone))}});
    SoundPlayer recorded;
    ASSERT_TRUE(recorded.Init(0, L"\\Sound", L"ENG"));
    ASSERT_TRUE(recorded.SetVolume(100));
    ASSERT_TRUE(recorded.Speak(L"[Beep]"));
    ASSERT_TRUE(WaitUntil([this] { return Recorded().size() == 2; }));
    recorded.Close();
    plat::SetSpeechTranscript({});

    std::ifstream in(transcript);
    std::vector<std::pair<uint64_t, std::string>> lines;
    uint64_t time = 0;
    std::string text;
    // Reading the number stops at the space behind it, so getline keeps that space; hence "
    // Beep.wav" below.
    while (in >> time && std::getline(in, text))
        lines.emplace_back(time, text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].second.find("Turn left onto the main road"), std::string::npos) << lines[0].second;
    EXPECT_EQ(lines[1].second, " Beep.wav");
    // Equal times are allowed, as both entries may fall into the same tick.
    EXPECT_LE(lines[0].first, lines[1].first);
    const auto streams = Recorded();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_GT(Rms(streams[0]), 1000.0); // the speech
    EXPECT_TRUE(streams[1].samples == wavetest::Bytes16(tone));
}

TEST_F(SvoxVoiceTest, LongSentenceFillsBlocksWithoutLosingSamples)
{
    English();
    Paced(8);
    ASSERT_TRUE(voice->Speak(kLong));
    WaitPasses(1);
    voice->Close();
    const auto streams = paced->Streams();
    ASSERT_EQ(streams.size(), 1u);
    // More than two blocks went through the two buffers.
    EXPECT_GT(streams[0].samples.size(), 3 * PcmBlock::kCapacity);
    // Nothing was overwritten while it played: no block-long stretch of silence inside.
    const auto samples = wavetest::Samples16(streams[0].samples.data(), streams[0].samples.size());
    // Counts the longest row of zero samples: 5, 0, 0, 7, 0 gives 2. The limit is in samples and
    // the capacity in bytes, so a quarter of the capacity is half a block of sound.
    size_t run = 0, longest = 0;
    for (int16_t s : samples) {
        run = s == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(longest, PcmBlock::kCapacity / 4);
}

TEST_F(SvoxVoiceTest, AbortCutsTheSentenceShort)
{
    English();
    Paced(8);
    ASSERT_TRUE(voice->Speak(kLong));
    WaitPasses(1);
    // The uncut length of the same sentence is the yardstick for the pass that is aborted.
    const size_t full = paced->Streams().at(0).samples.size();

    ASSERT_TRUE(voice->Speak(kLong));
    WaitPasses(2, true);
    // Pulled() counts over both passes, so going beyond the first one's length proves that sound
    // of the second was taken before Abort.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Something of the second pass was collected, however slow the machine.
    ASSERT_TRUE(WaitUntil([&] { return paced->Pulled() > full; }));
    ASSERT_TRUE(voice->Abort());
    WaitPasses(2);
    voice->Close();
    const auto streams = paced->Streams();
    ASSERT_EQ(streams.size(), 2u);
    // What was collected before the abort still plays; the rest does not.
    EXPECT_GT(streams[1].samples.size(), 0u);
    EXPECT_LT(streams[1].samples.size(), full * 3 / 4);
}

TEST_F(SvoxVoiceTest, NewerTextSkipsTheSentenceFromItsLabelOn)
{
    English();
    Paced(8);
    const std::wstring sentence =
        L"[Attention] in three hundred metres turn left, then keep right and follow the signs towards the "
        L"city centre and the railway station <mark:direction> and then the harbour, the ferry port, the "
        L"airport and the old town with its market square <mark:end> [EOF]";
    ASSERT_TRUE(voice->Speak(sentence));
    WaitPasses(1);
    const size_t full = paced->Streams().at(0).samples.size();

    // The newer text comes while the sentence still plays, before its label.
    ASSERT_TRUE(voice->Speak(sentence));
    WaitPasses(2, true);
    ASSERT_TRUE(voice->Speak(L"[Attention][EOF]"));
    WaitPasses(3);
    voice->Close();
    const auto streams = paced->Streams();
    ASSERT_EQ(streams.size(), 3u);
    // The label stands near the middle of the sentence. Less than three quarters shows that the
    // part behind it was dropped, more than one quarter that the part before it was still spoken,
    // unlike after Abort, where any length above zero will do.
    EXPECT_LT(streams[1].samples.size(), full * 3 / 4);
    EXPECT_GT(streams[1].samples.size(), full / 4);
    EXPECT_GT(streams[2].samples.size(), 0u); // the newer text is spoken whole
}

TEST_F(SvoxVoiceTest, NothingIsSpokenAtVolumeZero)
{
    English();
    ASSERT_TRUE(voice->SetVolume(0));
    ASSERT_TRUE(voice->Speak(L"[Attention][EOF]"));
    // A muted sentence is expected to log no pass, so there is nothing to wait for but time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(voice->SetVolume(100));
    ASSERT_TRUE(voice->Speak(L"[Radar][EOF]"));
    WaitPasses(1);
    voice->Close();
    EXPECT_EQ(speaking.Log(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Recorded().size(), 1u);
}

} // namespace
