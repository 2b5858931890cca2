/*
 * Checks the life of the shared instance and the services it offers: tables, scratch buffers,
 * callbacks and bitmap memory. eRGL_GetInstance creates the instance for the first user and counts
 * later ones; eRGL_ReleaseInstance destroys it with the last. The instance is global state, so a
 * test must release as often as it gets, or the next one starts with an old instance.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_font.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/ergl_pocket.h"
#include "extcomp/ergl/comps/ergl/code/ergl_scratch.h"

namespace {

// Twice and Plus7 give different results for 20 (40 and 27), which shows which callback was
// called.
uint32_t Twice(uint32_t v)
{
    return v * 2;
}
uint32_t Plus7(uint32_t v)
{
    return v + 7;
}

TEST(ErglInstance, UsersShareOneInstanceUntilTheLastRelease)
{
    // This holds only if whatever ran earlier in the process released its instance.
    ASSERT_EQ(eRGL_CurrentInstance(), nullptr);
    eRGL_Instance* first = eRGL_GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->initialised());
    EXPECT_EQ(eRGL_GetInstance(), first);
    EXPECT_EQ(eRGL_UserCount(), 2);

    eRGL_ReleaseInstance();
    EXPECT_EQ(eRGL_CurrentInstance(), first);
    eRGL_ReleaseInstance();
    EXPECT_EQ(eRGL_CurrentInstance(), nullptr);
    EXPECT_EQ(eRGL_UserCount(), 0);
}

TEST(ErglInstance, CreationBuildsTablesAndReleaseFreesThem)
{
    // The table is global and may still be filled from an earlier instance; zeroing it proves that
    // creation builds it again.
    std::memset(FilterTable, 0, sizeof FilterTable);
    eRGL_Instance* instance = eRGL_GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(FilterTable[0], 255);
    EXPECT_EQ(GammaTable[255], 255);
    EXPECT_EQ(eRGL_AAAlphaFromCount[30], 255);
    const uint8_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(eRGL_GetGlyph('A', &pixels, &w, &h));
    EXPECT_EQ(eRGL_ScratchEdges.Capacity(), 16u);
    EXPECT_EQ(eRGL_ScratchWords.Capacity(), 256u);

    eRGL_ReleaseInstance();
    // The glyphs go with the instance, so text cannot be drawn after the last release.
    EXPECT_FALSE(eRGL_GetGlyph('A', &pixels, &w, &h));
    EXPECT_EQ(eRGL_ScratchEdges.Capacity(), 0u);
    EXPECT_EQ(eRGL_ScratchWords.Capacity(), 0u);
}

TEST(ErglInstance, IsTheDeviceVariantWithItsFixedAnswers)
{
    eRGL_Instance* instance = eRGL_GetInstance();
    auto* pocket = dynamic_cast<eRGL_PocketInstance*>(instance);
    ASSERT_NE(pocket, nullptr);
    EXPECT_EQ(pocket->IsDevice(), 1u);
    EXPECT_FALSE(pocket->QueryFlag());
    EXPECT_EQ(pocket->QueryValue1(), 0u);
    EXPECT_EQ(pocket->QueryValue2(), 0u);
    // Non-zero starting values show that QueryPair really writes both outputs.
    uint32_t a = 5, b = 6;
    EXPECT_EQ(pocket->QueryPair(&a, &b), 0u);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
    eRGL_ReleaseInstance();
}

TEST(ErglInstance, CallbacksAreFoundByIdentifier)
{
    eRGL_Instance* instance = eRGL_GetInstance();
    EXPECT_EQ(instance->CallCallback(1, 20), 0u);
    EXPECT_EQ(instance->RegisterCallback(1, Twice), 1u);
    EXPECT_EQ(instance->RegisterCallback(2, Plus7), 1u);
    // An identifier already in use is refused and the first entry stays: the call below gives 40,
    // not 27.
    EXPECT_EQ(instance->RegisterCallback(1, Plus7), 0u);
    EXPECT_EQ(instance->CallCallback(1, 20), 40u);
    EXPECT_EQ(instance->CallCallback(2, 20), 27u);
    EXPECT_EQ(instance->CallCallback(3, 20), 0u);
    eRGL_ReleaseInstance();

    // A new instance starts without the old entries.
    instance = eRGL_GetInstance();
    EXPECT_EQ(instance->CallCallback(1, 20), 0u);
    eRGL_ReleaseInstance();
}

TEST(ErglInstance, BitmapMemoryByFormat)
{
    eRGL_Instance* instance = eRGL_GetInstance();
    // Memory is expected for formats 1 to 4 unless it is external or the format is the device's
    // own RGB565. Unknown formats get null.
    struct Case {
        eRGL_PixelFormat format;
        bool external;
        bool expectMemory;
    } cases[] = {
        {eRGL_FORMAT_A8, true, false},
        {eRGL_FORMAT_RGB32, false, true},
        {eRGL_FORMAT_A8, false, true},
        {eRGL_FORMAT_RGB565, false, true},
        {eRGL_FORMAT_RGB555, false, true},
        {eRGL_FORMAT_RGB565_DEVICE, false, false},
        {5, false, false},
        {0, false, false},
    };
    for (const Case& c : cases) {
        void* memory = instance->AllocBitmapMemory(c.format, c.external, 10, 10);
        EXPECT_EQ(memory != nullptr, c.expectMemory) << "format " << c.format;
        if (memory != nullptr) {
            // The whole block must be writable: ASan checks the size.
            const size_t bytes = 100u * eRGL_BitsPerPixel(c.format) / 8;
            std::memset(memory, 0xAB, bytes);
        }
        // Also called with null for the refused cases, which must do no harm.
        instance->FreeBitmapMemory(memory, c.external);
    }
    // A byte count beyond the address range is refused, not wrapped into a small block.
    EXPECT_EQ(instance->AllocBitmapMemory(eRGL_FORMAT_RGB32, false, 0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
    // A variable on the stack: trying to free it would be caught at once.
    int external = 0;
    instance->FreeBitmapMemory(&external, true); // not ours: left alone
    eRGL_ReleaseInstance();
}

TEST(ErglInstance, BitsPerPixelKnowsFormatsOneToFour)
{
    // Unknown formats answer 0 bits, including 0 and the numbers just past the last format.
    const std::pair<eRGL_PixelFormat, uint32_t> cases[] = {{1, 32}, {2, 8}, {3, 16}, {4, 16}, {5, 0}, {6, 0}, {0, 0}};
    for (const auto& [format, bits] : cases)
        EXPECT_EQ(eRGL_BitsPerPixel(format), bits) << format;
}

} // namespace
