#include "mapdata/scrambled_page_decoder.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Descramble, IsItsOwnInverseAndLeavesTheRestOfAWord)
{
    std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> original = block;
    Descramble({block.data(), block.size()}, 7);
    EXPECT_NE(std::vector<uint8_t>(block.begin(), block.begin() + 4),
              std::vector<uint8_t>(original.begin(), original.begin() + 4));
    EXPECT_EQ(block[4], 5);
    EXPECT_EQ(block[5], 6);
    // The first word: its exclusive-or with the generator's first output.
    const uint32_t x = 7u * kScrambleMultiplier + kScrambleIncrement;
    EXPECT_EQ(block[0], static_cast<uint8_t>(1 ^ x));
    EXPECT_EQ(block[3], static_cast<uint8_t>(4 ^ (x >> 24)));
    Descramble({block.data(), block.size()}, 7);
    EXPECT_EQ(block, original);
    Descramble({nullptr, 8}, 1); // nothing to do
}

TEST(ScrambledPageDecoder, DecodesDataPagesWithTheirSeed)
{
    std::vector<uint8_t> page(64, 0xA5);
    const std::vector<uint8_t> plain = page;
    Descramble({page.data(), page.size()}, 2); // as page 3 is written
    ScrambledPageDecoder decoder(64, 3);
    decoder.Decode(page.data(), nullptr, 3);
    EXPECT_EQ(page, plain);
    // The header page and pages behind the data pages stay as they are.
    decoder.Decode(page.data(), nullptr, 0);
    decoder.Decode(page.data(), nullptr, 4);
    EXPECT_EQ(page, plain);
}
