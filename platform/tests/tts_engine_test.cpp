/*
 * Drives the speech engine through its C-style calls, from system and lingware to engine and
 * channel, and judges the sound by length, loudness and label positions, since exact samples would
 * be too brittle to compare. The fixture puts lingware files into a fresh device root, opens one
 * language and gathers what the callbacks deliver. Open comes before synthesis and CloseAll after
 * it, while samples and labels pile up across calls until a test clears them. The last part
 * encodes a tone with libspeex and runs it through the decoder registered on a channel.
 */
#include "platform/tts_engine.h"

#include <gtest/gtest.h>
#include <speex/speex.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "platform/speex_decoder.h"
#include "platform/transcript.h"
#include "platform/tests/temporary_device_root.h"

namespace {

namespace fs = std::filesystem;

// A device root with the lingware of the given languages under "\Sound".
class TtsEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot.emplace("ttsroot");
        root = deviceRoot->Path();
    }
    // Brings the previous device root back and removes the files; engine handles are not closed
    // here, so a test ends with CloseAll.
    void TearDown() override { deviceRoot.reset(); }
    // For english this makes Sound/english_tts/svox.pil, which the engine sees as
    // \Sound\english_tts\svox.pil. The few letters inside are enough: the voice follows from the
    // folder's language, but the file has to exist.
    void PutLingware(const std::string& language)
    {
        fs::create_directories(root / "Sound" / (language + "_tts"));
        std::ofstream(root / "Sound" / (language + "_tts") / "svox.pil") << "lingware";
    }

    // Opens system, lingware, engine and channel for the language; false at the first failure.
    bool Open(const std::string& language)
    {
        const std::string folder = "\\Sound\\" + language + "_tts\\";
        // The chain stops at the first call that fails and leaves the later handles null. The
        // fixture itself goes along as user data, which is how the static callbacks find their way
        // back to it.
        return plat::TtsInitialize(folder, system) == plat::kTtsOk &&
               plat::TtsLoadLingware(system, folder, "svox.pil", lingware) == plat::kTtsOk &&
               plat::TtsNewEngine(system, "QX6", engine) == plat::kTtsOk &&
               plat::TtsNewChannel(engine, "", channel, rate) == plat::kTtsOk &&
               plat::TtsSetOutputCallbacks(engine, channel, &OnSamples, &OnLabel, nullptr, this) == plat::kTtsOk;
    }
    // Closes in the reverse order of opening, because an engine with an open channel refuses to
    // close with kTtsBusy. Null handles are passed over, so this also suits a half-finished Open.
    // The handles are not set to null afterwards, so it may run once per test.
    void CloseAll()
    {
        if (channel) {
            EXPECT_EQ(plat::TtsCloseChannel(engine, channel), plat::kTtsOk);
        }
        if (engine) {
            EXPECT_EQ(plat::TtsCloseEngine(system, engine), plat::kTtsOk);
        }
        if (lingware) {
            EXPECT_EQ(plat::TtsUnloadLingware(system, lingware), plat::kTtsOk);
        }
        if (system) {
            EXPECT_EQ(plat::TtsTerminate(system), plat::kTtsOk);
        }
    }

    static void OnSamples(const int16_t* samples, uint32_t count, void* user)
    {
        auto& self = *static_cast<TtsEngineTest*>(user);
        self.samples.insert(self.samples.end(), samples, samples + count);
        // The flag keeps this to one abort, though later blocks would pass the limit too. The
        // callback waits for the helper thread, so abort and reset are both over before synthesis
        // goes on: a plain flag would already be cleared again, and the synthesis has to notice
        // the abort some other way.
        if (self.abortAfter && self.samples.size() >= self.abortAfter && !self.aborted) {
            self.aborted = true;
            // From another thread, followed at once by the reset, as the voice does.
            std::thread([&] {
                plat::TtsAbort(self.engine, self.channel);
                plat::TtsResetAbort(self.engine, self.channel);
            }).join();
        }
    }
    static void OnLabel(const char* label, void* user)
    {
        auto& self = *static_cast<TtsEngineTest*>(user);
        // The label's place is the number of samples delivered so far, which relies on the engine
        // calling back in the order of the sound.
        self.labels.emplace_back(label, self.samples.size());
    }

    // Root mean square, the loudness measure. The sum is a double because the squares of a few
    // loud samples already exceed 32 bits, and no samples count as silence instead of dividing by
    // zero.
    double Rms() const
    {
        double sum = 0;
        for (int16_t s : samples)
            sum += static_cast<double>(s) * s;
        return samples.empty() ? 0 : std::sqrt(sum / samples.size());
    }

    std::optional<TemporaryDeviceRoot> deviceRoot;
    fs::path root;
    plat::TtsSystem* system = nullptr;
    plat::TtsLingware* lingware = nullptr;
    plat::TtsEngine* engine = nullptr;
    plat::TtsChannel* channel = nullptr;
    // Samples per second, filled in by TtsNewChannel; the tests use it to turn sample counts into
    // seconds.
    uint32_t rate = 0;
    std::vector<int16_t> samples;
    std::vector<std::pair<std::string, size_t>> labels; // name, samples before it
    // Number of samples after which OnSamples aborts; 0 means no abort.
    size_t abortAfter = 0;
    bool aborted = false;
};

// The number in the family form is read whole, so standard_2 and standard_24 are different
// languages, and the case of the name does not matter. An unknown name, a missing number or one
// with a letter in front gives an empty voice.
TEST(TtsVoiceNames, LanguageNamesAndFamilyFormsPickVoices)
{
    const struct {
        const char* name;
        const char* voice;
    } cases[] = {
        {"english", "en"},        {"usenglish", "en-US"}, {"german", "de"},      {"canadianfr", "fr"},
        {"brazilian", "pt-BR"},   {"standard_1", "en"},   {"standard_24", "pl"}, {"standard_2", "de"},
        {"Standard_21", "en-US"}, {"klingon", ""},        {"standard_", ""},     {"standard_x1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::TtsVoiceOfLanguage(c.name), c.voice) << c.name;
}

TEST_F(TtsEngineTest, SentenceHasTheLengthAndLoudnessOfSpeech)
{
    PutLingware("english");
    ASSERT_TRUE(Open("english"));
    EXPECT_GT(rate, 8000u);
    // The last argument is the abort count the caller saw before it began. The engine can compare
    // it with the present count and so recognise an abort that came in between.
    ASSERT_EQ(plat::TtsSynthString(engine, channel, L"Turn left onto the main road.", 1, plat::TtsAbortCount(channel)),
              plat::kTtsOk);
    // The limits are wide on purpose: they catch silence, a cut sentence or a wrong rate, not
    // small changes in the voice.
    const double seconds = double(samples.size()) / rate;
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 5.0);
    EXPECT_GT(Rms(), 500.0);
    EXPECT_TRUE(labels.empty());
    CloseAll();
}

TEST_F(TtsEngineTest, MarksBecomeLabelsInTheirPlaceAndAreNotSpoken)
{
    PutLingware("german");
    ASSERT_TRUE(Open("german"));
    // The & directly after a mark is ordinary text and must not upset the reading of the marks.
    ASSERT_EQ(plat::TtsSynthString(engine, channel, L"Bitte <mark:direction>links abbiegen <mark:end>& weiter", 1,
                                   plat::TtsAbortCount(channel)),
              plat::kTtsOk);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].first, "direction");
    EXPECT_EQ(labels[1].first, "end");
    // There is a word before the first mark, between the two and after the last, so the positions
    // must rise strictly and stay below the end.
    EXPECT_GT(labels[0].second, 0u);
    EXPECT_GT(labels[1].second, labels[0].second);
    EXPECT_GT(samples.size(), labels[1].second);
    // The same words without marks are as long: the marks are not spoken.
    const size_t withMarks = samples.size();
    samples.clear();
    ASSERT_EQ(plat::TtsSynthString(engine, channel, L"Bitte links abbiegen & weiter", 1, plat::TtsAbortCount(channel)),
              plat::kTtsOk);
    // Marks may shift the pauses a little, so 15 percent is allowed; speaking the mark names aloud
    // would add far more.
    EXPECT_NEAR(double(samples.size()), double(withMarks), withMarks * 0.15);
    CloseAll();
}

TEST_F(TtsEngineTest, TheTranscriptHoldsEachSpokenTextWithoutItsLabelsAndWithItsTime)
{
    const fs::path transcript = root / "speech.txt";
    // Set before the first synthesis, since the file is to hold both texts.
    ASSERT_TRUE(plat::SetSpeechTranscript(transcript));
    PutLingware("english");
    ASSERT_TRUE(Open("english"));
    ASSERT_EQ(plat::TtsSynthString(engine, channel, L"Turn <mark:a>left\nnow", 1, plat::TtsAbortCount(channel)),
              plat::kTtsOk);
    ASSERT_EQ(plat::TtsSynthString(engine, channel, L"Arrived<mark:end>", 1, plat::TtsAbortCount(channel)),
              plat::kTtsOk);
    // Written through: readable before the transcript is closed.
    std::ifstream in(transcript);
    std::vector<std::pair<uint64_t, std::string>> lines;
    uint64_t time = 0;
    std::string text;
    // A line is a time, a space and the text. Reading the number stops before the space and
    // getline keeps it, which is why the expected texts begin with one. The line break inside the
    // spoken text has become a space, or it would split the entry in two.
    while (in >> time && std::getline(in, text))
        lines.emplace_back(time, text);
    // An empty path ends the transcript. This comes before the checks on the lines, so that a
    // failing one does not leave it switched on for later tests.
    plat::SetSpeechTranscript({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, " Turn left now");
    EXPECT_EQ(lines[1].second, " Arrived");
    EXPECT_LE(lines[0].first, lines[1].first);
    CloseAll();
}

TEST_F(TtsEngineTest, AbortFollowedAtOnceByItsResetStillEndsTheSynthesis)
{
    PutLingware("english");
    ASSERT_TRUE(Open("english"));
    // Half a second of sound. Ending below rate samples then means the engine stopped within
    // another half second: at 22050 Hz the abort comes at 11025 samples or soon after, and fewer
    // than 22050 may arrive. An aborted synthesis still returns kTtsOk.
    abortAfter = rate / 2;
    const std::wstring text = L"This is a long sentence that would take several seconds to say in full.";
    ASSERT_EQ(plat::TtsSynthString(engine, channel, text, 1, plat::TtsAbortCount(channel)), plat::kTtsOk);
    EXPECT_TRUE(aborted);
    EXPECT_LT(samples.size(), size_t{rate});
    // A synthesis started after the abort is not cut.
    samples.clear();
    abortAfter = 0;
    ASSERT_EQ(plat::TtsSynthString(engine, channel, text, 1, plat::TtsAbortCount(channel)), plat::kTtsOk);
    EXPECT_GT(samples.size(), size_t{rate} * 3);
    // One begun with an old mark has been aborted before it starts.
    samples.clear();
    // One less than the present count stands for a mark taken before the abort, so no sample comes
    // out, and the call still reports kTtsOk.
    ASSERT_EQ(plat::TtsSynthString(engine, channel, text, 1, plat::TtsAbortCount(channel) - 1), plat::kTtsOk);
    EXPECT_TRUE(samples.empty());
    CloseAll();
}

TEST_F(TtsEngineTest, MissingLingwareOrLanguageLeavesTheEngineWithoutVoice)
{
    // The folder alone, without its file, must be told apart from a language that has a file but
    // no voice: kTtsNoLingware for the first, kTtsNoVoice for the second.
    fs::create_directories(root / "Sound" / "english_tts");
    ASSERT_EQ(plat::TtsInitialize("\\Sound\\english_tts\\", system), plat::kTtsOk);
    EXPECT_EQ(plat::TtsLoadLingware(system, "\\Sound\\english_tts\\", "svox.pil", lingware), plat::kTtsNoLingware);
    EXPECT_EQ(lingware, nullptr);
    PutLingware("klingon");
    EXPECT_EQ(plat::TtsLoadLingware(system, "\\Sound\\klingon_tts\\", "svox.pil", lingware), plat::kTtsNoVoice);
    // An engine can be made without a voice; the lack shows when a channel is wanted. Synthesis
    // without a channel is then refused as a bad argument.
    ASSERT_EQ(plat::TtsNewEngine(system, "QX6", engine), plat::kTtsOk);
    EXPECT_EQ(plat::TtsNewChannel(engine, "", channel, rate), plat::kTtsNoVoice);
    EXPECT_EQ(plat::TtsSynthString(engine, channel, L"x", 1, 0), plat::kTtsBadArgument);
    CloseAll();
}

TEST_F(TtsEngineTest, SystemsAndVoicesOfTwoLanguagesShareTheEngine)
{
    PutLingware("english");
    PutLingware("german");
    ASSERT_TRUE(Open("english"));
    plat::TtsSystem* system2 = nullptr;
    plat::TtsLingware* lingware2 = nullptr;
    plat::TtsEngine* engine2 = nullptr;
    plat::TtsChannel* channel2 = nullptr;
    uint32_t rate2 = 0;
    ASSERT_EQ(plat::TtsInitialize("\\Sound\\german_tts\\", system2), plat::kTtsOk);
    ASSERT_EQ(plat::TtsLoadLingware(system2, "\\Sound\\german_tts\\", "svox.pil", lingware2), plat::kTtsOk);
    ASSERT_EQ(plat::TtsNewEngine(system2, "QX6", engine2), plat::kTtsOk);
    ASSERT_EQ(plat::TtsNewChannel(engine2, "", channel2, rate2), plat::kTtsOk);
    EXPECT_EQ(plat::TtsCloseEngine(system2, engine2), plat::kTtsBusy); // its channel is open
    // Both speak at once from two threads; each synthesis runs whole.
    std::vector<int16_t> other;
    // The second channel gets its own vector as user data, so the two threads do not write to the
    // same one. It has no label callback, which is allowed.
    ASSERT_EQ(plat::TtsSetOutputCallbacks(
                  engine2, channel2,
                  [](const int16_t* s, uint32_t n, void* u) {
                      auto& v = *static_cast<std::vector<int16_t>*>(u);
                      v.insert(v.end(), s, s + n);
                  },
                  nullptr, nullptr, &other),
              plat::kTtsOk);
    std::thread second(
        [&] { plat::TtsSynthString(engine2, channel2, L"Guten Tag", 1, plat::TtsAbortCount(channel2)); });
    plat::TtsSynthString(engine, channel, L"Good morning", 1, plat::TtsAbortCount(channel));
    // The vector may be read only after this, when the second thread has stopped writing to it.
    second.join();
    EXPECT_GT(samples.size(), rate / 2);
    EXPECT_GT(other.size(), rate2 / 2);
    // Only the second language is closed here. What the systems have in common must survive that,
    // as the next synthesis on the first channel shows.
    EXPECT_EQ(plat::TtsCloseChannel(engine2, channel2), plat::kTtsOk);
    EXPECT_EQ(plat::TtsCloseEngine(system2, engine2), plat::kTtsOk);
    EXPECT_EQ(plat::TtsUnloadLingware(system2, lingware2), plat::kTtsOk);
    EXPECT_EQ(plat::TtsTerminate(system2), plat::kTtsOk);
    // The first system still speaks after the second has gone.
    samples.clear();
    plat::TtsSynthString(engine, channel, L"Good evening", 1, plat::TtsAbortCount(channel));
    EXPECT_GT(samples.size(), rate / 2);
    CloseAll();
}

// libspeex's own encoder, narrowband, frames packed into one stream with its terminator.
std::vector<uint8_t> EncodeSpeex(const std::vector<int16_t>& pcm)
{
    void* encoder = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_NB));
    int quality = 8;
    speex_encoder_ctl(encoder, SPEEX_SET_QUALITY, &quality);
    SpeexBits bits;
    speex_bits_init(&bits);
    // Has to be as long as a frame of the encoder's mode, since libspeex reads that many samples
    // from the pointer without being told a length.
    std::vector<int16_t> frame(plat::kSpeexFrameSamples);
    // Samples at the end that do not fill a frame are left out, so the input should be a multiple
    // of the frame length. The copy is there because libspeex takes a pointer to non-const
    // samples, while pcm is const.
    for (size_t at = 0; at + frame.size() <= pcm.size(); at += frame.size()) {
        std::copy(pcm.begin() + at, pcm.begin() + at + frame.size(), frame.begin());
        speex_encode_int(encoder, frame.data(), &bits);
    }
    // Frames need not end on a byte boundary. The terminator keeps a decoder from taking the
    // filler bits in the last byte for another frame.
    speex_bits_insert_terminator(&bits);
    std::vector<char> out(speex_bits_nbytes(&bits));
    const int written = speex_bits_write(&bits, out.data(), static_cast<int>(out.size()));
    speex_bits_destroy(&bits);
    speex_encoder_destroy(encoder);
    return std::vector<uint8_t>(out.begin(), out.begin() + written);
}

TEST_F(TtsEngineTest, SpeexToneRoundTripsThroughTheRegisteredDecoder)
{
    PutLingware("english");
    ASSERT_TRUE(Open("english"));
    ASSERT_EQ(plat::TtsAddExternalAudioDecoder(engine, channel, "spx", &plat::DecodeSpeex, nullptr), plat::kTtsOk);
    const plat::TtsAudioDecoder decoder = plat::TtsFindExternalAudioDecoder(channel, "spx");
    // The decoder is found by the name it was registered under, and a name not registered gives
    // null.
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(plat::TtsFindExternalAudioDecoder(channel, "ogg"), nullptr);

    // Half a second of 440 Hz.
    std::vector<int16_t> tone(plat::kSpeexSampleRate / 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * double(i) / plat::kSpeexSampleRate));
    const std::vector<uint8_t> encoded = EncodeSpeex(tone);
    ASSERT_FALSE(encoded.empty());
    // Bytes against samples: under one byte per sample, so less than half the size of the 16-bit
    // sound.
    EXPECT_LT(encoded.size(), tone.size()); // compressed

    // The spare room lets surplus frames show up as a wrong count instead of as a full buffer.
    std::vector<int16_t> decoded(tone.size() + 1000);
    const int32_t count = decoder(encoded.data(), static_cast<uint32_t>(encoded.size()), decoded.data(),
                                  static_cast<uint32_t>(decoded.size()), nullptr);
    ASSERT_EQ(count, static_cast<int32_t>(tone.size()));
    // Loudness and pitch survive: the energy after the codec's start-up is close to the tone's,
    // and the decoded signal correlates with the tone at the codec's delay.
    auto rms = [](const int16_t* s, size_t n) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        return std::sqrt(sum / n);
    };
    const size_t skip = 800;
    // A sine of peak 8000 has a root mean square of about 8000 * 0.707 = 5656, so the 30 percent
    // allowed comes to about 1697.
    EXPECT_NEAR(rms(decoded.data() + skip, count - skip), rms(tone.data() + skip, count - skip), 8000 * 0.707 * 0.3);
    double best = 0;
    // Tries each shift below 400 samples, because the codec delays its output by an amount the
    // test does not fix. Dividing by both energies makes the result independent of loudness: 1
    // would be the same wave, values near 0 an unrelated one. The inner limit keeps i + delay
    // within the decoded samples.
    for (size_t delay = 0; delay < 400; ++delay) {
        double dot = 0, a = 0, b = 0;
        for (size_t i = skip; i + delay < size_t(count); ++i) {
            dot += static_cast<double>(tone[i]) * decoded[i + delay];
            a += static_cast<double>(tone[i]) * tone[i];
            b += static_cast<double>(decoded[i + delay]) * decoded[i + delay];
        }
        best = std::max(best, dot / std::sqrt(a * b));
    }
    EXPECT_GT(best, 0.8);

    // Too small an output, and data that is not Speex.
    EXPECT_EQ(decoder(encoded.data(), static_cast<uint32_t>(encoded.size()), decoded.data(), 100, nullptr), -1);
    // Empty input is an error too, reported as -1 and not as zero samples.
    EXPECT_EQ(decoder(nullptr, 0, decoded.data(), 100, nullptr), -1);
    CloseAll();
}

} // namespace
