#include "tools/guipack/guipack_writer.h"

#include <gtest/gtest.h>

namespace {

// What the writer refuses is checked beside the pack's reader. Here two members, given out of
// order and one with a Latin-1 name, against the bytes the layout gives: header, the directory
// in byte order of the names, then the data.
TEST(GuiPackLayout, WritesHeaderSortedDirectoryAndData)
{
    const guipack::Pack pack = guipack::Build({{"b.wav", {7, 8, 9}}, {"A\xC3\xA9", {5}}});
    ASSERT_TRUE(pack.error.empty()) << pack.error;
    const std::vector<uint8_t> expected = {
        1,   0,    0,   0,   44,  0, 0, 0, 2,  0, 0, 0, 0,  0, 0, 0, // version, header and directory size, count
        'A', 0xE9, 0,   0,   1,   0, 0, 0, 44, 0, 0, 0,              // "A\xE9" padded to 4, size 1, at 44
        'b', '.',  'w', 'a', 'v', 0, 0, 0, 3,  0, 0, 0, 45, 0, 0, 0, // "b.wav" padded to 8, size 3, at 45
        5,   7,    8,   9,
    };
    EXPECT_EQ(pack.bytes, expected);
    EXPECT_EQ(pack.directorySize, 44u);
    ASSERT_EQ(pack.entries.size(), 2u);
    EXPECT_EQ(pack.entries[1].sizeOffset, 36u);
    EXPECT_EQ(guipack::Get32(pack.bytes, pack.entries[1].offsetOffset), 45u);
}

} // namespace
