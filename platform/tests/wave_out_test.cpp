/*
 * Drives the wave-out calls through replaceable sinks: one that writes files, one the test pulls
 * by hand, one that swallows everything and SDL's own on its dummy driver. A test installs its
 * sink first, since opening a device asks the current sink for a stream, then prepares a header,
 * writes it and checks flags, return codes and, in some tests, an event. A device can be closed
 * once its queued buffers are done. The sink and the whole-output volume outlive a test, so the
 * fixture puts both back.
 */
#include "platform/wave_out.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "platform/sound.h"
#include "platform/tests/temporary_host_folder.h"
#include "tools/wavewriter/wave_image.h"

namespace {

using namespace plat;

// A sink whose stream takes samples only when the test pulls them, as a sound card would.
class ManualSink : public WaveSink {
public:
    // Keeps the address of the source without owning it, and the next Open replaces it. The tests
    // therefore pull while the device is open, before WaveOutClose.
    std::unique_ptr<WaveStream> Open(const WaveFormat& format, WaveSource& src) override
    {
        // A refusal leaves the recorded format and source as they were. WaveOutOpen reports the
        // null stream as kMmNoDriver.
        if (refuse)
            return nullptr;
        opened = format;
        source = &src;
        return std::make_unique<WaveStream>();
    }
    bool refuse = false;
    WaveFormat opened;
    WaveSource* source = nullptr;
};

class WaveOut : public testing::Test {
protected:
    // Handle 0 stands for the whole output. The low word is the left volume and the high word the
    // right, so this is full volume on both.
    void SetUp() override { WaveOutSetVolume(0, 0xFFFFFFFFu); }
    void TearDown() override
    {
        SetWaveSink(nullptr);
        WaveOutSetVolume(0, 0xFFFFFFFFu);
    }
    // Declared before folder, because members are initialised in this order and folder reads
    // host.Path().
    const TemporaryHostFolder host{"waveout"};
    const std::filesystem::path folder = host.Path();
};

TEST_F(WaveOut, WavFileSinkRecordsEachStreamAndSignalsOpenDoneAndClose)
{
    auto sink = std::make_shared<WavFileSink>(folder, "out");
    SetWaveSink(sink);
    auto event = Event::Create(false, false);
    WaveOutHandle device = 0;
    ASSERT_EQ(WaveOutOpen(device, 0, MakePcmFormat(22050, 1, 16), event), kMmNoError);
    // A timeout of 0 polls, so the signal has to be there already when WaveOutOpen returns.
    EXPECT_EQ(WaitForObject(event.get(), 0), kWaitObject0); // open

    // Different lengths and pitches make a swapped, lost or repeated buffer show in the byte
    // comparison at the end. The headers point into these vectors, which have to outlive the
    // playing.
    const auto first = wavetest::Bytes16(wavetest::Tone(22050, 500, 440));
    const auto second = wavetest::Bytes16(wavetest::Tone(22050, 300, 880));
    WaveHeader a{first.data(), static_cast<uint32_t>(first.size())};
    WaveHeader b{second.data(), static_cast<uint32_t>(second.size())};
    // A header has to be prepared first; the same write succeeds further down, once
    // WaveOutPrepareHeader has run.
    EXPECT_EQ(WaveOutWrite(device, a), kWaveUnprepared);
    ASSERT_EQ(WaveOutPrepareHeader(device, a), kMmNoError);
    ASSERT_EQ(WaveOutPrepareHeader(device, b), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, a), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, b), kMmNoError);
    // The file sink takes the samples during the write, so both buffers are done without any
    // waiting.
    EXPECT_TRUE(WaveHeaderFlags(a) & kWaveHeaderDone);
    EXPECT_TRUE(WaveHeaderFlags(b) & kWaveHeaderDone);
    // One wait covers both buffers: an event is either set or not and keeps no count of its
    // signals.
    EXPECT_EQ(WaitForObject(event.get(), 0), kWaitObject0); // played
    EXPECT_EQ(WaveOutUnprepareHeader(device, a), kMmNoError);
    EXPECT_TRUE(sink->Files().empty()); // complete only when closed
    EXPECT_EQ(WaveOutClose(device), kMmNoError);
    EXPECT_EQ(WaitForObject(event.get(), 0), kWaitObject0); // closed
    EXPECT_EQ(WaveOutClose(device), kMmInvalidHandle);

    ASSERT_EQ(sink->Files().size(), 1u);
    EXPECT_EQ(sink->Files()[0].filename(), "out0001.wav");
    const auto image = wavetest::ReadHostFile(sink->Files()[0]);
    WaveImage wave;
    ASSERT_TRUE(ParseWaveImage(image.data(), image.size(), wave));
    EXPECT_EQ(wave.format.samplesPerSec, 22050u);
    // Both buffers went through one open stream, so the single file holds the 1000 bytes of the
    // first tone followed by the 600 of the second.
    std::vector<uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(std::vector<uint8_t>(wave.samples, wave.samples + wave.size), expected);
}

TEST_F(WaveOut, DeviceAndWholeOutputVolumesScaleTheSamplesPerChannel)
{
    auto sink = std::make_shared<ManualSink>();
    SetWaveSink(sink);
    WaveOutHandle stereo = 0;
    ASSERT_EQ(WaveOutOpen(stereo, 0, MakePcmFormat(8000, 2, 16), nullptr), kMmNoError);
    // Left at half, right at a quarter; the whole output at half on both.
    ASSERT_EQ(WaveOutSetVolume(stereo, 0x8000u | (0x4000u << 16)), kMmNoError);
    ASSERT_EQ(WaveOutSetVolume(0, 0x8000u | (0x8000u << 16)), kMmNoError);
    uint32_t volume = 0;
    ASSERT_EQ(WaveOutGetVolume(stereo, volume), kMmNoError);
    // Reading back gives the device's own setting, right in the high word and left in the low one,
    // without the whole-output volume mixed in.
    EXPECT_EQ(volume, 0x40008000u);
    const auto bytes = wavetest::Bytes16({20000, 20000, -20000, -20000});
    WaveHeader header{bytes.data(), static_cast<uint32_t>(bytes.size())};
    ASSERT_EQ(WaveOutPrepareHeader(stereo, header), kMmNoError);
    ASSERT_EQ(WaveOutWrite(stereo, header), kMmNoError);
    uint8_t out[8];
    // Eight bytes are two stereo frames of 16-bit samples, left before right.
    ASSERT_EQ(sink->source->Pull(out, sizeof out), 8u);
    // 0x8000 x 0x8000 / 0xFFFF = 0x4000; 0x4000 x 0x8000 / 0xFFFF = 0x2000.
    const auto samples = wavetest::Samples16(out, 8);
    // Left is 20000 x 0x4000 / 0xFFFF = 5000 and right 20000 x 0x2000 / 0xFFFF = 2500, fractions
    // dropped. The negative frame mirrors them.
    EXPECT_EQ(samples, (std::vector<int16_t>{5000, 2500, -5000, -2500}));
    EXPECT_EQ(WaveOutClose(stereo), kMmNoError);

    // 8-bit samples are unsigned around 128.
    WaveOutHandle mono8 = 0;
    ASSERT_EQ(WaveOutOpen(mono8, 0, MakePcmFormat(8000, 1, 8), nullptr), kMmNoError);
    // Back to full, so that the device volume alone scales the 8-bit samples.
    ASSERT_EQ(WaveOutSetVolume(0, 0xFFFFFFFFu), kMmNoError);
    // The high word is 0 here, yet the output is not silent: a mono device goes by the low word.
    ASSERT_EQ(WaveOutSetVolume(mono8, 0x7FFF), kMmNoError);
    const uint8_t eight[] = {128, 228, 28, 255};
    WaveHeader header8{eight, 4};
    ASSERT_EQ(WaveOutPrepareHeader(mono8, header8), kMmNoError);
    ASSERT_EQ(WaveOutWrite(mono8, header8), kMmNoError);
    ASSERT_EQ(sink->source->Pull(out, 4), 4u);
    // The distance from 128 is scaled and cut toward zero: 228 is +100, which becomes +49 and
    // gives 177; 28 is -100, which becomes -49 and gives 79; 255 is +127, which becomes +63 and
    // gives 191. Silence stays at 128.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{128, 177, 79, 191}));
    EXPECT_EQ(WaveOutClose(mono8), kMmNoError);
}

TEST_F(WaveOut, CloseAndUnprepareReportStillPlayingUntilTheBuffersWerePlayed)
{
    auto sink = std::make_shared<ManualSink>();
    SetWaveSink(sink);
    auto event = Event::Create(false, false);
    WaveOutHandle device = 0;
    ASSERT_EQ(WaveOutOpen(device, 0, MakePcmFormat(11025, 1, 8), event), kMmNoError);
    // Drops the signal of the open, so that finding the event set further down means the buffer
    // has finished.
    event->Reset();
    std::vector<uint8_t> bytes(100, 0x90);
    WaveHeader header{bytes.data(), 100};
    ASSERT_EQ(WaveOutPrepareHeader(device, header), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, header), kMmNoError);
    // Both refusals leave the device and its queue alone: the pulls below still get the samples.
    EXPECT_EQ(WaveOutClose(device), kWaveStillPlaying);
    EXPECT_EQ(WaveOutUnprepareHeader(device, header), kWaveStillPlaying);
    EXPECT_FALSE(WaveHeaderFlags(header) & kWaveHeaderDone);

    uint8_t out[64];
    EXPECT_EQ(sink->source->Pull(out, 64), 64u);
    EXPECT_FALSE(WaveHeaderFlags(header) & kWaveHeaderDone); // partly played
    EXPECT_FALSE(event->IsSet());
    // 36 of the 100 bytes are left, so the pull comes back short. Taking the last byte marks the
    // header done and sets the event.
    EXPECT_EQ(sink->source->Pull(out, 64), 36u);
    EXPECT_TRUE(WaveHeaderFlags(header) & kWaveHeaderDone);
    EXPECT_TRUE(event->IsSet());
    EXPECT_EQ(sink->source->Pull(out, 64), 0u);
    EXPECT_EQ(WaveOutUnprepareHeader(device, header), kMmNoError);
    EXPECT_EQ(WaveOutClose(device), kMmNoError);

    // Reset gives up the rest of what is queued.
    ASSERT_EQ(WaveOutOpen(device, 0, MakePcmFormat(11025, 1, 8), event), kMmNoError);
    // The header was unprepared above, so it has to be prepared again before it can be written.
    ASSERT_EQ(WaveOutPrepareHeader(device, header), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, header), kMmNoError);
    // No samples were pulled since this write, so the done flag comes from the reset alone, and
    // the close is then accepted.
    EXPECT_EQ(WaveOutReset(device), kMmNoError);
    EXPECT_TRUE(WaveHeaderFlags(header) & kWaveHeaderDone);
    EXPECT_EQ(WaveOutClose(device), kMmNoError);
}

TEST_F(WaveOut, PausedDeviceKeepsItsBufferQueuedUntilRestartedOrReset)
{
    // With one device, 0 is the single valid id; the test of refused opens tries 1.
    EXPECT_EQ(WaveOutGetNumDevs(), 1u);
    auto sink = std::make_shared<ManualSink>();
    SetWaveSink(sink);
    WaveOutHandle device = 0;
    ASSERT_EQ(WaveOutOpen(device, 0, MakePcmFormat(11025, 1, 8), nullptr), kMmNoError);
    std::vector<uint8_t> bytes(100, 0x90);
    WaveHeader header{bytes.data(), 100};
    ASSERT_EQ(WaveOutPrepareHeader(device, header), kMmNoError);
    ASSERT_EQ(WaveOutPause(device), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, header), kMmNoError);
    uint8_t out[64];
    // While paused the source hands out nothing, even with a buffer waiting, and the header stays
    // in the queue instead of being marked done.
    EXPECT_EQ(sink->source->Pull(out, 64), 0u);
    EXPECT_TRUE(WaveHeaderFlags(header) & kWaveHeaderInQueue);
    ASSERT_EQ(WaveOutRestart(device), kMmNoError);
    EXPECT_EQ(sink->source->Pull(out, 64), 64u);
    ASSERT_EQ(WaveOutPause(device), kMmNoError);
    EXPECT_EQ(WaveOutReset(device), kMmNoError); // gives up the rest and plays again
    // Masking both flags checks in one comparison that done is set and in-queue is cleared.
    EXPECT_EQ(WaveHeaderFlags(header) & (kWaveHeaderInQueue | kWaveHeaderDone), kWaveHeaderDone);
    ASSERT_EQ(WaveOutPrepareHeader(device, header), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, header), kMmNoError);
    // No restart followed the last pause, so the reset ended it. Getting 64 bytes, not the 36 left
    // over from before, shows that the rewritten buffer starts from its beginning.
    EXPECT_EQ(sink->source->Pull(out, 64), 64u);
    EXPECT_EQ(WaveOutReset(device), kMmNoError);
    EXPECT_EQ(WaveOutClose(device), kMmNoError);
    EXPECT_EQ(WaveOutPause(device), kMmInvalidHandle);
    EXPECT_EQ(WaveOutRestart(device), kMmInvalidHandle);

    // An unpaced sink takes on restart what was written while paused.
    SetWaveSink(NullWaveSink());
    ASSERT_EQ(WaveOutOpen(device, 0, MakePcmFormat(11025, 1, 8), nullptr), kMmNoError);
    ASSERT_EQ(WaveOutPrepareHeader(device, header), kMmNoError);
    ASSERT_EQ(WaveOutPause(device), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, header), kMmNoError);
    // The pause holds even for a sink that would otherwise finish the buffer within the write.
    EXPECT_TRUE(WaveHeaderFlags(header) & kWaveHeaderInQueue);
    ASSERT_EQ(WaveOutRestart(device), kMmNoError);
    EXPECT_TRUE(WaveHeaderFlags(header) & kWaveHeaderDone);
    EXPECT_EQ(WaveOutClose(device), kMmNoError);
}

TEST_F(WaveOut, RefusesFormatsDevicesAndHandlesItCannotServe)
{
    auto sink = std::make_shared<ManualSink>();
    SetWaveSink(sink);
    struct Case {
        const char* what;
        uint32_t deviceId;
        WaveFormat format;
        uint32_t result;
    };
    // Stereo at 16 bits needs 2 x 2 = 4 bytes per frame, so an alignment of 2 contradicts the
    // other fields.
    WaveFormat misaligned = MakePcmFormat(22050, 2, 16);
    misaligned.blockAlign = 2;
    // Everything but the tag is valid, so the tag alone has to cause the refusal.
    WaveFormat floatTag = MakePcmFormat(22050, 1, 16);
    floatTag.formatTag = 3;
    const Case cases[] = {
        {"device 1", 1, MakePcmFormat(22050, 1, 16), kMmBadDeviceId},
        {"24 bits", 0, MakePcmFormat(22050, 1, 24), kWaveBadFormat},
        {"no channels", 0, MakePcmFormat(22050, 0, 16), kWaveBadFormat},
        {"three channels", 0, MakePcmFormat(22050, 3, 16), kWaveBadFormat},
        {"rate 0 (a stream that did not open)", 0, MakePcmFormat(0, 1, 16), kWaveBadFormat},
        {"block alignment", 0, misaligned, kWaveBadFormat},
        {"not PCM", 0, floatTag, kWaveBadFormat},
    };
    for (const Case& c : cases) {
        // Starts at a value that is not 0, so the check below proves that a failed open clears the
        // handle.
        WaveOutHandle device = 77;
        EXPECT_EQ(WaveOutOpen(device, c.deviceId, c.format, nullptr), c.result) << c.what;
        EXPECT_EQ(device, 0u) << c.what;
    }
    sink->refuse = true;
    WaveOutHandle device = 0;
    EXPECT_EQ(WaveOutOpen(device, 0, MakePcmFormat(22050, 1, 16), nullptr), kMmNoDriver);
    WaveHeader header;
    // Every open above failed, so no handle is valid here and any number will do.
    EXPECT_EQ(WaveOutPrepareHeader(12345, header), kMmInvalidHandle);
    EXPECT_EQ(WaveOutWrite(12345, header), kMmInvalidHandle);
    uint32_t volume = 0;
    EXPECT_EQ(WaveOutGetVolume(12345, volume), kMmInvalidHandle);
}

TEST_F(WaveOut, NullSinkTakesEverythingAtOnce)
{
    SetWaveSink(NullWaveSink());
    WaveOutHandle device = 0;
    ASSERT_EQ(WaveOutOpen(device, 0, MakePcmFormat(44100, 2, 16), nullptr), kMmNoError);
    // At 4 bytes per frame this is 25000 frames, over half a second of sound, yet the header is
    // done as soon as the write returns.
    std::vector<uint8_t> bytes(100000, 1);
    WaveHeader header{bytes.data(), static_cast<uint32_t>(bytes.size())};
    ASSERT_EQ(WaveOutPrepareHeader(device, header), kMmNoError);
    ASSERT_EQ(WaveOutWrite(device, header), kMmNoError);
    EXPECT_TRUE(WaveHeaderFlags(header) & kWaveHeaderDone);
    EXPECT_EQ(WaveOutClose(device), kMmNoError);
}

TEST_F(WaveOut, SdlDeviceOnTheDummyDriverPlaysAtItsPace)
{
    // Before SDL's audio starts: CI has no sound card.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto sdl = SdlWaveSink();
    ASSERT_NE(sdl, nullptr);
    SetWaveSink(sdl);
    // 22050 / 4 gives 5512 samples, which last just under 250 ms.
    const auto tone = wavetest::MakeWave(22050, 1, 16, wavetest::Bytes16(wavetest::Tone(22050, 22050 / 4, 440)));
    const auto start = std::chrono::steady_clock::now();
    // The call has to block until the tone has been handed over at playing speed; returning at
    // once would leave the elapsed time near zero.
    EXPECT_TRUE(PlaySoundImage(tone.data(), tone.size()));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A quarter of a second of sound, less what the device buffers ahead.
    EXPECT_GE(elapsed, std::chrono::milliseconds(120));
    EXPECT_TRUE(MessageBeep(kBeepExclamation));
}

} // namespace
