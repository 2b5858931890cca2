/*
 * Feeds hand-made blocks of tone to the wave player and compares what the sink received, byte for
 * byte where the sound matters. The tests cover the life of a device: opening, writing, waiting
 * for a block, and closing, which must let the last block finish.
 */
#include "speech/wave_player.h"

#include "speech/tests/sound_fixture.h"

namespace {

class WavePlayerTest : public soundtest::SoundTest {};

// The samples must fit the block, as nothing here checks the capacity. With the default volume of
// 0 the sound is expected unscaled.
std::unique_ptr<PcmBlock> Block(const std::vector<int16_t>& samples, uint32_t volume = 0)
{
    auto block = std::make_unique<PcmBlock>();
    block->sampleRate = 16000;
    const auto bytes = wavetest::Bytes16(samples);
    std::copy(bytes.begin(), bytes.end(), block->samples);
    block->used = static_cast<uint32_t>(bytes.size());
    block->deviceVolume = volume;
    return block;
}

TEST_F(WavePlayerTest, ClosingLetsTheLastBlockPlayOutAtTheDevicesPace)
{
    // 8000 samples at 16000 Hz last half a second, or 125 ms at this pace, which leaves time to
    // see the second block unfinished right after its Write.
    auto paced = std::make_shared<soundtest::PacedSink>(4);
    plat::SetWaveSink(paced);
    const auto first = wavetest::Tone(16000, 8000, 440);
    const auto second = wavetest::Tone(16000, 8000, 880);
    auto a = Block(first);
    // Both 16-bit halves carry 0x8000, the factor the expected bytes are scaled with below.
    auto b = Block(second, 0x80008000u);

    WavePlayer player;
    ASSERT_TRUE(player.Open(16000, 1, 16));
    player.Write(*a);
    EXPECT_TRUE(player.Wait(a->header)); // played
    player.Write(*b);
    EXPECT_FALSE(plat::WaveHeaderFlags(b->header) & plat::kWaveHeaderDone);
    EXPECT_TRUE(player.Close()); // waits for the still playing block
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.Close());

    const auto streams = paced->Streams();
    ASSERT_EQ(streams.size(), 1u);
    auto expected = wavetest::Bytes16(first);
    const auto scaled = soundtest::Scaled16(wavetest::Bytes16(second), 0x8000);
    expected.insert(expected.end(), scaled.begin(), scaled.end());
    // The device may have taken silence after the end: the blocks come first, whole.
    ASSERT_GE(streams[0].samples.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), streams[0].samples.begin()));
}

TEST_F(WavePlayerTest, WithoutADeviceOpenFailsAndWritesAreIgnored)
{
    WavePlayer player;
    EXPECT_FALSE(player.Open(0, 1, 16)); // a format the device refuses
    EXPECT_EQ(player.GetLastResult(), plat::kWaveBadFormat);
    auto block = Block(wavetest::Tone(16000, 100, 440));
    player.Write(*block);
    // An ignored write leaves the header untouched, so the same block can be written once a device
    // is open.
    EXPECT_FALSE(plat::WaveHeaderFlags(block->header) & plat::kWaveHeaderPrepared);
    EXPECT_FALSE(player.Close());

    // Opening again closes the device that was open.
    ASSERT_TRUE(player.Open(16000, 1, 16));
    player.Write(*block);
    ASSERT_TRUE(player.Open(22050, 1, 16));
    // The second Open has ended the first stream, so it is already recorded; the other follows on
    // Close, though nothing was written to it.
    EXPECT_EQ(Recorded().size(), 1u);
    EXPECT_TRUE(player.Close());
    EXPECT_EQ(Recorded().size(), 2u);
}

} // namespace
