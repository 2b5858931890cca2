/*
 * Exercises the render state block: a setter stores a value and runs the callback of that state,
 * but only if the value differs from the stored one. Some states have callbacks from Initialise
 * on, which derive the line pattern values or clear the flag of valid gradients. Others get a
 * counting callback here to show how often it runs.
 */
#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"

namespace {

// Shared by the whole program and not reset by the fixture, so a test that counts has to clear it
// first.
int g_calls = 0;
void Count(eRGL_RenderState*, uint32_t, eRGL_RenderState::Cell*)
{
    ++g_calls;
}

class ErglRenderState : public ::testing::Test {
protected:
    void SetUp() override { eRGL_RenderState::Initialise(&block); }
    eRGL_RenderState block;
};

TEST_F(ErglRenderState, StartValues)
{
    // The pattern scale does not start at 0 but at 2048, the value it also returns to when the
    // length is set to 0.
    for (uint32_t i = 0; i < eRGL_RS_COUNT; ++i)
        EXPECT_EQ(block.GetInt(i), i == eRGL_RS_LINE_PATTERN_SCALE ? 2048 : 0) << i;
    EXPECT_FALSE(block.GetBool(eRGL_RS_GRADIENTS_VALID));
    EXPECT_EQ(block.GetPointer(eRGL_RS_TEXTURE), nullptr);
    EXPECT_EQ(block.owner, nullptr);
}

// The cases share one block and build on each other. The scale is 2^32 / length, truncated: for
// 40.0 this is 2^32 / 2621440 = 1638. The last case repeats the first to show that a length of 0
// leaves nothing behind.
TEST_F(ErglRenderState, PatternLengthDerivesScaleAndCopy)
{
    struct Case {
        int32_t length;
        int32_t scale;
        int32_t copy;
    } cases[] = {
        {0x280000, 1638, 0x280000}, // 2^32 / 40.0
        {0x20000, 32768, 0x20000},
        {-0x10000 * 4, -16384, -0x40000},
        {0, 2048, 0}, // no reciprocal: back to the start values
        {0x280000, 1638, 0x280000},
    };
    for (const Case& c : cases) {
        block.SetInt(eRGL_RS_LINE_PATTERN_LENGTH, c.length);
        EXPECT_EQ(block.GetInt(eRGL_RS_LINE_PATTERN_LENGTH), c.length);
        EXPECT_EQ(block.GetInt(eRGL_RS_LINE_PATTERN_SCALE), c.scale) << c.length;
        EXPECT_EQ(block.GetInt(eRGL_RS_LINE_PATTERN_LENGTH_COPY), c.copy) << c.length;
    }
}

TEST_F(ErglRenderState, TextureFrameChangesInvalidateGradients)
{
    // Covers the whole index range, so a state inserted between these two must invalidate the
    // gradients as well.
    for (uint32_t i = eRGL_RS_TEXTUREMODE; i <= eRGL_RS_VAXIS_Z; ++i) {
        block.SetBool(eRGL_RS_GRADIENTS_VALID, 1);
        block.SetInt(i, block.GetInt(i)); // the same value: nothing runs
        EXPECT_TRUE(block.GetBool(eRGL_RS_GRADIENTS_VALID)) << i;
        // Adding to the current value guarantees a change, whatever the cell holds.
        block.SetInt(i, block.GetInt(i) + 0x8000);
        EXPECT_FALSE(block.GetBool(eRGL_RS_GRADIENTS_VALID)) << i;
    }
    // Other states leave the record valid.
    block.SetBool(eRGL_RS_GRADIENTS_VALID, 1);
    for (uint32_t i : {0u, 2u, 4u, 8u, 19u, 20u, 24u, 26u, 31u})
        block.SetInt(i, 77);
    EXPECT_TRUE(block.GetBool(eRGL_RS_GRADIENTS_VALID));
}

TEST_F(ErglRenderState, SettersCompareBeforeTheyStore)
{
    g_calls = 0;
    block.SetCallback(eRGL_RS_ALPHA_ENABLE, Count);
    block.SetBool(eRGL_RS_ALPHA_ENABLE, 1);
    block.SetBool(eRGL_RS_ALPHA_ENABLE, 1);
    EXPECT_EQ(g_calls, 1);
    EXPECT_TRUE(block.GetBool(eRGL_RS_ALPHA_ENABLE));

    // A boolean uses the low byte only.
    block.SetInt(eRGL_RS_CULL_MODE, 0x1200);
    block.SetBool(eRGL_RS_CULL_MODE, 1);
    // The upper bytes of the cell survive: 0x1200 becomes 0x1201.
    EXPECT_EQ(block.GetInt(eRGL_RS_CULL_MODE), 0x1201);

    // Pointers keep their full width.
    int target = 0;
    block.SetCallback(eRGL_RS_TEXTURE, Count);
    block.SetPointer(eRGL_RS_TEXTURE, &target);
    block.SetPointer(eRGL_RS_TEXTURE, &target);
    EXPECT_EQ(block.Get<int>(eRGL_RS_TEXTURE), &target);
    // One call from the boolean above and one from the pointer; the repeated settings added none.
    EXPECT_EQ(g_calls, 2);
}

} // namespace
