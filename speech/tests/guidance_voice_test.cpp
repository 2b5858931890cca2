// The recorded English voice built from the guidance data: it holds a recording of every
// token the tables use, and plays a spoken advice into the WAV-file sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "platform/text.h"
#include "speech/sound_player.h"
#include "speech/svox_voice.h"
#include "speech/tests/sound_fixture.h"
#include "tools/guidancedata/guidance_data.h"

#ifndef NAV_GUIDANCE_DATA_DIR
#error "NAV_GUIDANCE_DATA_DIR names the authored guidance data"
#endif

namespace {

// Puts a fresh copy of the built sound archives into the device's \Sound folder before each test.
// Tests of this fixture are skipped when the build names no sound folder, including the
// text-to-speech test, which uses none of the recordings.
class GuidanceVoice : public soundtest::SoundTest {
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the device root that Host maps into, and the sink that
        // records what is played.
        SoundTest::SetUp();
#ifndef NAV_GUIDANCE_SOUND_DIR
        // Skipping here keeps the test body from running, but gtest still calls TearDown, so the
        // base's sink is taken out again.
        GTEST_SKIP() << "the recorded voice is built only where espeak-ng and oggenc are installed";
#else
        for (const wchar_t* name : guidancedata::kSoundVoiceNames) {
            std::filesystem::create_directories(Host(L"\\Sound"));
            std::filesystem::copy_file(std::filesystem::path(NAV_GUIDANCE_SOUND_DIR) / name, Host(L"\\Sound") / name);
        }
#endif
    }
};

TEST_F(GuidanceVoice, EveryTokenOfTheTablesHasARecording)
{
    std::vector<std::pair<std::string, std::string>> tokens;
    std::string error;
    ASSERT_TRUE(guidancedata::VoiceTokens(NAV_GUIDANCE_DATA_DIR, tokens, error)) << error;
    // The archive check below covers just the tokens that VoiceTokens returns, so an empty or
    // shortened list would pass it. These names, from signal tones to letters, digits and words,
    // guard against that.
    for (const char* needed : {"Beep", "EOF", "lauter", "leiser", "Attention", "DestinationInPedestrianZone", "A", "Z",
                               "0", "9", "In", "metres", "kilometres", "left", "right", "destination"}) {
        EXPECT_TRUE(std::any_of(tokens.begin(), tokens.end(), [&](const auto& t) { return t.first == needed; }))
            << needed;
    }
    for (const wchar_t* name : guidancedata::kSoundVoiceNames) {
        const std::wstring archive = std::wstring(L"\\Sound\\") + name;
        SfsArchiveSet set;
        ASSERT_TRUE(set.Mount(archive));
        std::vector<std::wstring> members;
        ASSERT_TRUE(ListArchiveFolder(archive, members));
        // Both sides are upper-cased, so the comparison ignores case: the token "lauter" is looked
        // up as LAUTER.OGG.
        std::set<std::wstring> held;
        for (const std::wstring& member : members)
            held.insert(plat::ToUpperWide(member));
        for (const auto& [token, says] : tokens)
            EXPECT_TRUE(held.count(plat::ToUpperWide(plat::Utf8ToWide(token) + L".ogg"))) << token;
        set.UnmountAll();
    }
}

TEST_F(GuidanceVoice, ASpokenAdvicePlaysEachRecordingInOrder)
{
    SoundPlayer voice;
    // Declared after the voice and so destroyed before it: the log's destructor disconnects while
    // the voice's listener list still exists.
    soundtest::SpeakingLog speaking;
    ASSERT_TRUE(ConnectListener(voice.SpeakingListeners(), &speaking, &soundtest::SpeakingLog::OnSpeaking));
    ASSERT_TRUE(voice.Init(0, L"\\Sound", L"english"));
    EXPECT_TRUE(voice.GetArchivePath().ends_with(L"english_sound.sfs"));
    ASSERT_TRUE(voice.SetVolume(100));
    // The recorded table's sentence at 400 metres before a left turn, as the speech output
    // hands it over.
    const std::wstring text = L"[Beep] [In] [400] [metres] [turn] [left] [EOF]";
    // One member per bracketed token, the closing [EOF] included.
    ASSERT_EQ(voice.MemberNames(text).size(), 7u);
    ASSERT_TRUE(voice.Speak(text));
    // A stream is recorded once its device closes, so the loop waits for seven recordings and a
    // last notification of false. The deadline turns a stuck voice into a failed count below
    // instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto log = speaking.Log();
        if (Recorded().size() >= 7 && !log.empty() && !log.back())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 7u);
    // Every recording but the closing pause holds speech.
    for (size_t i = 0; i + 1 < recorded.size(); ++i) {
        EXPECT_GT(recorded[i].samples.size(), 2000u) << i;
        // Near-silent 16-bit samples consist of bytes close to 0 or 255: 5 is stored as 05 00 and
        // -5 as FB FF. A byte from 9 to 247 therefore shows that the recording is not just
        // silence.
        EXPECT_TRUE(std::any_of(recorded[i].samples.begin(), recorded[i].samples.end(), [](uint8_t b) {
            return b > 8 && b < 248;
        })) << i;
    }
    voice.Close();
}

TEST_F(GuidanceVoice, TheTextToSpeechVoiceFindsItsFolder)
{
    std::string error;
    ASSERT_TRUE(guidancedata::WriteSpeechVoiceFolders(NAV_GUIDANCE_DATA_DIR, Host(L"\\Sound"), error)) << error;
    for (const wchar_t* language : {L"english", L"standard_1"}) {
        SvoxVoice voice;
        EXPECT_TRUE(voice.Init(0, L"\\Sound", language)) << plat::WideToUtf8(language);
        voice.Close();
    }
    // Without the folder the voice cannot start.
    SvoxVoice missing;
    // Init gets the same arguments that succeeded in the loop, so the removed folder is the one
    // thing that can make it fail.
    std::filesystem::remove_all(Host(L"\\Sound\\english_tts"));
    EXPECT_FALSE(missing.Init(0, L"\\Sound", L"english"));
}

} // namespace
