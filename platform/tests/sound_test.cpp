/*
 * Checks the reading of WAVE images held in memory and their playback through a replaceable sink.
 * The first test builds good and damaged images chunk by chunk and expects the parser and the
 * player to accept or refuse them alike. The second plays into files and compares the samples with
 * the tone scaled by the output volume. Sink and volume are shared by the process, so the tests
 * put them back when done.
 */
#include "platform/sound.h"

#include <gtest/gtest.h>

#include "platform/tests/temporary_host_folder.h"
#include "tools/wavewriter/wave_image.h"

namespace {

using namespace wavetest;

// Gives count 16-bit samples as bytes, so the result is twice as long: 100 samples are 200 bytes.
std::vector<uint8_t> Samples(size_t count)
{
    return Bytes16(Tone(8000, static_cast<uint32_t>(count), 500));
}

TEST(WaveImageCheck, ReadsPlayableImagesAndRefusesDamagedOnes)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        bool valid;
        // The bytes that can be played, in whole frames; looked at for valid images alone.
        uint32_t dataSize;
    };
    std::vector<Case> cases;
    cases.push_back({"plain mono 16-bit", MakeWave(8000, 1, 16, Samples(100)), true, 200});
    {
        // An odd LIST chunk (padded) and an extended fmt chunk before the data.
        std::vector<uint8_t> chunks;
        auto fmt = FormatBody(11025, 2, 8);
        // Two more bytes give the format an extension size of zero.
        fmt.insert(fmt.end(), {0, 0});
        PutChunk(chunks, "fmt ", fmt);
        // Three bytes of content need a pad byte after them, and a reader that did not step over
        // it would miss the data chunk.
        PutChunk(chunks, "LIST", {'a', 'b', 'c'});
        // A frame of 8-bit stereo is two bytes, so 11 bytes hold five frames and 10 bytes are
        // played.
        PutChunk(chunks, "data", std::vector<uint8_t>(11, 0x80)); // a half frame at the end
        cases.push_back({"extra chunks, odd sizes", Riff(chunks), true, 10});
    }
    auto cut = MakeWave(8000, 1, 16, Samples(100));
    // The size fields still promise the bytes that were cut off.
    cut.resize(cut.size() - 50);
    cases.push_back({"cut in the data", cut, false, 0});
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FormatBody(8000, 1, 16));
        PutChunk(chunks, "data", Samples(10));
        // The chunk ends in 20 bytes of samples with its four-byte little-endian size before them.
        // Changing the lowest byte turns 20 into 255. Riff() wraps the chunks afterwards, so the
        // outer size still fits.
        chunks[chunks.size() - 20 - 4] = 0xFF; // data size past the end, RIFF size right
        cases.push_back({"data chunk past the end", Riff(chunks), false, 0});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "data", Samples(10));
        cases.push_back({"no fmt chunk", Riff(chunks), false, 0});
    }
    {
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", FormatBody(8000, 1, 16));
        cases.push_back({"no data chunk", Riff(chunks), false, 0});
    }
    {
        std::vector<uint8_t> chunks;
        auto fmt = FormatBody(8000, 1, 16);
        // 14 bytes end just before the bits-per-sample field.
        fmt.resize(14);
        PutChunk(chunks, "fmt ", fmt);
        PutChunk(chunks, "data", Samples(10));
        cases.push_back({"short fmt chunk", Riff(chunks), false, 0});
    }
    {
        std::vector<uint8_t> chunks;
        // The last argument is the format tag; 2 is Microsoft ADPCM, where plain PCM has 1.
        PutChunk(chunks, "fmt ", FormatBody(8000, 1, 16, 2));
        PutChunk(chunks, "data", Samples(10));
        cases.push_back({"ADPCM", Riff(chunks), false, 0});
    }
    // 30 bytes are ten whole 24-bit frames, so the sample size is the reason for the refusal and
    // not the length.
    cases.push_back({"24 bits", MakeWave(8000, 1, 24, std::vector<uint8_t>(30)), false, 0});
    cases.push_back({"no channels", MakeWave(8000, 0, 16, Samples(10)), false, 0});
    cases.push_back({"rate 0", MakeWave(0, 1, 16, Samples(10)), false, 0});
    auto notWave = MakeWave(8000, 1, 16, Samples(10));
    // Byte 8 starts the form type after "RIFF" and the size, so "WAVE" becomes "AAVE".
    notWave[8] = 'A';
    cases.push_back({"not WAVE", notWave, false, 0});
    auto riffTooLong = MakeWave(8000, 1, 16, Samples(10));
    riffTooLong[4] += 2;
    cases.push_back({"RIFF size past the end", riffTooLong, false, 0});
    cases.push_back({"too short for a header", {'R', 'I', 'F', 'F', 0, 0}, false, 0});

    // The cases play through the sink too, and this one keeps them off the machine's sound output.
    plat::SetWaveSink(plat::NullWaveSink());
    for (const Case& c : cases) {
        plat::WaveImage wave;
        EXPECT_EQ(plat::ParseWaveImage(c.image.data(), c.image.size(), wave), c.valid) << c.what;
        if (c.valid) {
            EXPECT_EQ(wave.size, c.dataSize) << c.what;
        }
        EXPECT_EQ(plat::PlaySoundImage(c.image.data(), c.image.size()), c.valid) << c.what;
    }
    plat::SetWaveSink(nullptr);
    // A null image is refused even with a size given. The wave object lives until the end of the
    // statement, which is long enough for the call.
    EXPECT_FALSE(plat::ParseWaveImage(nullptr, 100, *std::make_unique<plat::WaveImage>()));
}

TEST(MemorySound, PlaysTheImageUnderTheWholeOutputVolumeAndBeeps)
{
    const TemporaryHostFolder folder("memsound");
    auto sink = std::make_shared<plat::WavFileSink>(folder.Path());
    plat::SetWaveSink(sink);
    // The low and high halves hold the two channels' volumes, here 0x8000 of 0xFFFF, or about
    // half.
    plat::WaveOutSetVolume(0, 0x80008000u);

    const auto tone = Tone(8000, 400, 500);
    const auto image = MakeWave(8000, 1, 16, Bytes16(tone));
    EXPECT_TRUE(plat::PlaySoundImage(image.data(), image.size()));
    EXPECT_TRUE(plat::MessageBeep(plat::kBeepExclamation));
    plat::WaveOutSetVolume(0, 0xFFFFFFFFu);

    const auto files = sink->Files();
    ASSERT_EQ(files.size(), 2u);
    const auto played = ReadHostFile(files[0]);
    plat::WaveImage wave;
    ASSERT_TRUE(plat::ParseWaveImage(played.data(), played.size(), wave));
    const auto samples = Samples16(wave.samples, wave.size);
    ASSERT_EQ(samples.size(), tone.size());
    // Integer division cuts towards zero: a sample of 1000 gives 32768000 / 65535 = 500. The
    // product of a 16-bit sample and 0x8000 is at most 2^30 in size, so it fits an int.
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_EQ(samples[i], static_cast<int16_t>(tone[i] * 0x8000 / 0xFFFF)) << i;

    const auto beep = ReadHostFile(files[1]);
    ASSERT_TRUE(plat::ParseWaveImage(beep.data(), beep.size(), wave));
    EXPECT_GT(wave.size, 2000u); // a short tone, not silence
    const auto beepSamples = Samples16(wave.samples, wave.size);
    EXPECT_GT(*std::max_element(beepSamples.begin(), beepSamples.end()), 1000);

    plat::SetWaveSink(nullptr);
}

} // namespace
