/*
 * Compares what OggPlayer sends to the wave device with a whole-file decode of the same Ogg data.
 * EncodeOgg makes the streams, Split cuts them into block sizes, and PlayInBlocks hands them to
 * the player; the WAV-file sink records one file per stream. A recording can be read once its
 * device has closed, so the tests call WaitDone or destroy the player before they look at
 * Recorded. Duration estimates, damaged input, a missing end of data and early destruction are
 * checked as well.
 */
#include "speech/ogg_player.h"

#include "speech/tests/sound_fixture.h"

namespace {

using soundtest::DecodeWhole;
using soundtest::EncodeOgg;
using soundtest::NoisyTone;

class OggPlayerTest : public soundtest::SoundTest {};

// Feeds the file as the recorded-sound voice does: Open on the first block, every block fed.
void PlayInBlocks(OggPlayer& player, const std::vector<uint8_t>& ogg, std::vector<uint32_t> blocks, bool end = true)
{
    // The block sizes must not add up to more than the file, or the copies below would read past
    // its end. Split's sizes add up to it exactly.
    uint32_t offset = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Each block is its own copy, as the voice reuses one buffer.
        std::vector<uint8_t> block(ogg.begin() + offset, ogg.begin() + offset + blocks[i]);
        // Open is given the first block but the size of the whole file, from which the player
        // estimates the duration. The same block is then fed again from its start.
        if (i == 0)
            player.Open(block.data(), blocks[i], static_cast<uint32_t>(ogg.size()), 0);
        player.Feed(block.data(), blocks[i]);
        offset += blocks[i];
    }
    // With end false the stream stays open, which the tests of a second Open, of WaitDone's
    // time-out and of destruction rely on.
    if (end)
        player.EndOfData();
}

// Cuts a file into one first block and equal further ones, the last holding what is left. A size
// of 50000 with 20480 and 4096 gives 20480, seven times 4096, and 848. Both lengths must be above
// zero, or the loop would never advance; a size of zero gives no blocks.
std::vector<uint32_t> Split(size_t size, uint32_t first, uint32_t rest)
{
    std::vector<uint32_t> blocks;
    for (size_t offset = 0; offset < size;) {
        const auto length = static_cast<uint32_t>(std::min<size_t>(offset == 0 ? first : rest, size - offset));
        blocks.push_back(length);
        offset += length;
    }
    return blocks;
}

TEST_F(OggPlayerTest, BlocksOfOneFilePlayAsTheWholeFileDecodes)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> ogg;
        uint32_t firstBlock;
        uint32_t block;
        uint32_t rate;
        uint16_t channels;
    };
    const Case cases[] = {
        // The headers take part of the first block, whose rest the first Feed decodes.
        {"mid-size file in blocks of 20480 and the rest", EncodeOgg(NoisyTone(22050, 1, 3.0, 440), "-q 4"), 20480,
         20480, 22050, 1},
        {"large file streamed in 4096-byte blocks", EncodeOgg(NoisyTone(22050, 1, 12.0, 300), "-q 10"), 20480, 4096,
         22050, 1},
        // More sound in one block than a PCM buffer holds: the rest goes to the next buffer.
        {"small 44.1 kHz stereo file as one block", EncodeOgg(NoisyTone(44100, 2, 3.0, 440), "-q -1"), 20480, 20480,
         44100, 2},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.ogg.empty()) << c.what;
        const auto whole = DecodeWhole(c.ogg);
        ASSERT_FALSE(whole.empty()) << c.what;
        // The sink keeps its files for the whole test, so each case counts from what the earlier
        // ones left.
        const size_t before = Recorded().size();
        {
            // The inner scope destroys the player, and so closes its device, before the recordings
            // are read.
            OggPlayer player;
            PlayInBlocks(player, c.ogg, Split(c.ogg.size(), c.firstBlock, c.block));
            EXPECT_TRUE(player.WaitDone(10000)) << c.what;
        }
        const auto recorded = Recorded();
        ASSERT_EQ(recorded.size(), before + 1) << c.what;
        EXPECT_EQ(recorded.back().format.samplesPerSec, c.rate) << c.what;
        EXPECT_EQ(recorded.back().format.channels, c.channels) << c.what;
        EXPECT_EQ(recorded.back().samples.size(), whole.size()) << c.what << ", file " << c.ogg.size() << " bytes";
        // Compared inside EXPECT_TRUE so that a mismatch does not print two long byte vectors; the
        // size check before it gives the readable hint.
        EXPECT_TRUE(recorded.back().samples == whole) << c.what;
    }
}

TEST_F(OggPlayerTest, DurationEstimateFromSizeAndNominalBitRate)
{
    struct Case {
        uint32_t size;
        long bitRate;
        int32_t ms;
    };
    // The estimate in milliseconds is size x 8000 / bit rate: 30000 x 8000 / 24000 = 10000. For
    // 4000000000 bytes the product needs 64 bits, while the result, 2000000000, still fits the
    // signed 32-bit return value.
    const Case cases[] = {
        {30000, 24000, 10000},
        {30000, 0, 10000},      // no nominal bit rate: size / 3
        {268436, 8000, 268436}, // size x 8000 no longer overflows 32 bits
        {4000000000u, 16000, 2000000000},
        {0xFFFFFFFFu, 1, 0x7FFFFFFF}, // held at the largest duration
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateOggDuration(c.size, c.bitRate), c.ms) << c.size << " bytes at " << c.bitRate;

    const auto ogg = EncodeOgg(NoisyTone(22050, 1, 1.0, 500), "-b 24 --managed");
    long nominal = 0;
    ASSERT_FALSE(DecodeWhole(ogg, &nominal).empty());
    ASSERT_EQ(nominal, 24000);
    OggMemoryDecoder decoder(OggPlayer::kPcmCapacity);
    // The total size passed is not the file's own, which shows that the estimate follows this
    // argument: 300000 x 8000 / 24000 = 100000 ms.
    ASSERT_TRUE(decoder.Open(ogg.data(), static_cast<uint32_t>(ogg.size()), 300000));
    EXPECT_EQ(decoder.GetEstimatedDuration(), 100000);
    EXPECT_EQ(decoder.GetSampleRate(), 22050);
    EXPECT_EQ(decoder.GetChannels(), 1);
    decoder.Close();
    EXPECT_EQ(decoder.GetSampleRate(), 0);
    EXPECT_EQ(decoder.GetEstimatedDuration(), 0);
}

TEST_F(OggPlayerTest, OpenWhileAStreamIsOpenPlaysThatStreamOutFirst)
{
    const auto first = EncodeOgg(NoisyTone(22050, 1, 0.5, 660), "-q 2");
    const auto second = EncodeOgg(NoisyTone(22050, 1, 3.0, 440), "-q 4");
    OggPlayer player;
    // The first stream gets no EndOfData, so it is still open when the second one's Open arrives.
    // That Open has to end it without losing any of its sound.
    PlayInBlocks(player, first, {static_cast<uint32_t>(first.size())}, false);
    PlayInBlocks(player, second, Split(second.size(), 20480, 20480));
    EXPECT_TRUE(player.WaitDone(10000));
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    // Recordings are listed in the order their devices closed, so index 0 also proves that the
    // first stream finished first.
    EXPECT_TRUE(recorded[0].samples == DecodeWhole(first));
    EXPECT_TRUE(recorded[1].samples == DecodeWhole(second));
}

TEST_F(OggPlayerTest, DamagedStreamsPlayNoMoreThanTheirGoodPart)
{
    const auto good = EncodeOgg(NoisyTone(22050, 1, 3.0, 440), "-q 4");
    const auto whole = DecodeWhole(good);
    ASSERT_GT(good.size(), 20480u);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opens;
        bool plays; // something of it reaches the device
    };
    std::vector<Case> cases;
    // A fixed pattern starting with byte 11, so it lacks the "OggS" mark that begins an Ogg page.
    std::vector<uint8_t> garbage(9000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    cases.push_back({"not Ogg at all", garbage, false, false});
    auto badHeader = good;
    for (size_t i = 60; i < 400; ++i)
        badHeader[i] ^= 0x5A; // inside the header pages
    cases.push_back({"damaged headers", badHeader, false, false});
    auto truncated = good;
    truncated.resize(good.size() * 6 / 10);
    cases.push_back({"cut at 60 %", truncated, true, true});
    auto holed = good;
    for (size_t i = 20600; i < 20900; ++i)
        holed[i] ^= 0xA5; // a damaged page in the second block
    cases.push_back({"damaged page in the second block", holed, true, true});

    for (const Case& c : cases) {
        const size_t before = Recorded().size();
        {
            OggPlayer player;
            const auto blocks = Split(c.bytes.size(), 20480, 20480);
            std::vector<uint8_t> first(c.bytes.begin(), c.bytes.begin() + blocks[0]);
            // PlayInBlocks drops Open's result, so the feeding is written out here. Feed and
            // EndOfData are called even after a refused Open and must then do nothing that reaches
            // the device.
            EXPECT_EQ(player.Open(first.data(), blocks[0], static_cast<uint32_t>(c.bytes.size()), 0), c.opens)
                << c.what;
            uint32_t offset = 0;
            for (uint32_t length : blocks) {
                std::vector<uint8_t> block(c.bytes.begin() + offset, c.bytes.begin() + offset + length);
                player.Feed(block.data(), length);
                offset += length;
            }
            player.EndOfData();
            // For a refused stream WaitDone must report false, and 200 ms is enough to see that; a
            // stream that opened has up to ten seconds to play out.
            EXPECT_EQ(player.WaitDone(c.opens ? 10000 : 200), c.opens) << c.what;
        }
        const auto recorded = Recorded();
        ASSERT_EQ(recorded.size(), before + (c.opens ? 1 : 0)) << c.what;
        if (!c.plays)
            continue;
        const auto& samples = recorded.back().samples;
        EXPECT_GT(samples.size(), 0u) << c.what;
        EXPECT_LT(samples.size(), whole.size()) << c.what;
        // What plays is the start of the sound, decoded as from the good file.
        const size_t check = std::min<size_t>(samples.size(), 20000);
        EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + check, whole.begin())) << c.what;
    }
}

TEST_F(OggPlayerTest, WaitDoneWithoutTimeOutIsTrueAfterTheEstimateWhenTheEndNeverCame)
{
    const auto ogg = EncodeOgg(NoisyTone(22050, 1, 0.5, 660), "-b 24 --managed");
    OggPlayer player;
    PlayInBlocks(player, ogg, {static_cast<uint32_t>(ogg.size())}, false); // no end
    const int32_t estimate = player.GetEstimatedDuration();
    ASSERT_GT(estimate, 0);
    // All data has been fed, but without EndOfData the player cannot count the stream as done, so
    // a wait with a limit runs out.
    EXPECT_FALSE(player.WaitDone(50));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(player.WaitDone());
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The wait without a limit gives up 3300 ms after the estimated duration. With an estimate of
    // 1500 ms, 4700 to 6800 ms would be accepted.
    EXPECT_GE(elapsed, estimate + 3300 - 100);
    EXPECT_LE(elapsed, estimate + 3300 + 2000);

    // Giving up the wait did not close the stream: it can still be ended in the normal way
    // afterwards.
    player.EndOfData();
    EXPECT_TRUE(player.WaitDone(10000));
}

TEST_F(OggPlayerTest, DestroyingThePlayerStopsItsThreadAndClosesItsDevice)
{
    // At once after construction: the thread may not have its message queue yet.
    {
        OggPlayer idle;
    }
    const auto ogg = EncodeOgg(NoisyTone(22050, 1, 0.5, 660), "-q 2");
    const auto start = std::chrono::steady_clock::now();
    {
        OggPlayer player;
        // The player is destroyed right after the feeding, with the stream still open and its end
        // never announced.
        PlayInBlocks(player, ogg, {static_cast<uint32_t>(ogg.size())}, false);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(Recorded().size(), 1u); // the stream's device was closed
}

} // namespace
