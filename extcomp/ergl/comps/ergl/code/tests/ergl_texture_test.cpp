// Textures (levels, lock, checks) and line patterns (the eased colour ramp and its mirror).
#include <gtest/gtest.h>

#include <string>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

namespace {

using Textures = ErglPixels;

TEST_F(Textures, CreationTable)
{
    // lastLevel is an index, not a count: 10 asks for eleven levels and is accepted, 11 is
    // refused.
    struct Case {
        eRGL_PixelFormat format;
        uint32_t width, height, lastLevel;
        bool made;
        const char* report; // expected in the last report when not made
    };
    const Case cases[] = {
        {eRGL_FORMAT_RGB32, 64, 32, 0, true, ""},
        {eRGL_FORMAT_RGB565_DEVICE, 8, 8, 10, true, ""},
        {eRGL_FORMAT_A8, 0, 4, 0, true, ""},
        {eRGL_FORMAT_RGB32, 8, 8, 11, false, "too many mipmaps (max 12)"},
        {eRGL_FORMAT_RGB32, 100, 8, 0, false, "texturewidth not power of two. (100)"},
        {eRGL_FORMAT_RGB32, 8, 12, 0, false, "textureheight not power of two. (12)"},
        {eRGL_FORMAT_RGB565, 8, 8, 0, false, "Failed to create texture surface 0 (8x8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " last " + std::to_string(c.lastLevel));
        // Clears earlier reports, so a message left by a previous case cannot satisfy the search
        // below.
        ForgetReports();
        eRGL_Texture* texture = screen->CreateTexture(c.format, c.width, c.height, c.lastLevel);
        EXPECT_EQ(texture != nullptr, c.made);
        if (texture == nullptr) {
            EXPECT_NE(LastReport().find(c.report), std::string::npos) << LastReport();
            continue;
        }
        EXPECT_EQ(texture->LevelCount(), c.lastLevel + 1);
        for (uint32_t level = 0; level < texture->LevelCount(); ++level) {
            eRGL_Bitmap* bitmap = texture->GetBitmap(level);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->format, c.format);
            // Every level is expected at the full size of the texture; the levels do not halve
            // from one to the next.
            EXPECT_EQ(bitmap->width, c.width);
            EXPECT_EQ(bitmap->height, c.height);
        }
        delete texture;
    }

    eRGL_Texture* texture = screen->CreateTexture(eRGL_FORMAT_RGB32, 64, 32, 0);
    ASSERT_NE(texture, nullptr);
    // For a power of two the mask is the size minus one, so 64 gives a shift of 6 and a mask of
    // 63, and 32 gives 5 and 31.
    EXPECT_EQ(texture->Log2Width(), 6u);
    EXPECT_EQ(texture->Log2Height(), 5u);
    EXPECT_EQ(texture->WidthMask(), 63u);
    EXPECT_EQ(texture->HeightMask(), 31u);
    EXPECT_EQ(texture->Screen(), screen);
    delete texture;
}

TEST_F(Textures, LockUnlockAndLevelChecks)
{
    // The last level is 1, so levels 0 and 1 exist and 2 is the first index out of range.
    eRGL_Texture* texture = screen->CreateTexture(eRGL_FORMAT_RGB32, 4, 4, 1);
    ASSERT_NE(texture, nullptr);
    eRGL_Bitmap* level = texture->Lock(0, true);
    ASSERT_EQ(level, texture->GetBitmap(0));
    EXPECT_TRUE(level->locked);
    // The lock belongs to the whole texture: while level 0 is held, even a different level is
    // refused.
    EXPECT_EQ(texture->Lock(1, true), nullptr) << "a second lock";
    EXPECT_EQ(texture->Unlock(0, 0, 0, 0), 0);
    EXPECT_FALSE(level->locked);

    ForgetReports();
    // The return value is 0 with or without a lock, so only the report tells the two cases apart.
    EXPECT_EQ(texture->Unlock(0, 0, 0, 0), 0);
    EXPECT_NE(LastReport().find("ergl_texture(116) Assert: unlock called without lock"), std::string::npos);
    EXPECT_EQ(texture->Lock(2, false), nullptr);
    EXPECT_NE(LastReport().find("failed to lock. (texture does not contain mipmap 2)"), std::string::npos);
    EXPECT_EQ(texture->GetBitmap(7), nullptr);
    EXPECT_NE(LastReport().find("failed to getbitmap. (texture does not contain mipmap 7)"), std::string::npos);

    // Without keep mipmaps the next level is brought up to date (a no-op) and the lock ends.
    ASSERT_NE(texture->Lock(0, false), nullptr);
    EXPECT_EQ(texture->Unlock(0, 0, 0, 0), 0);
    EXPECT_FALSE(texture->IsLocked());

    // Left locked on purpose: deleting the texture in this state must name the level that was
    // still held.
    ASSERT_NE(texture->Lock(1, true), nullptr);
    delete texture;
    EXPECT_NE(LastReport().find("locked texture destroyed (locked mipmap: 1)"), std::string::npos);
}

TEST_F(Textures, TwoKeyPatternEasesThereAndBack)
{
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 1, 1);
    const uint32_t keys[] = {0xFF0000, 0x0000FF};
    // With two keys the first 256 entries run from A to B and back to A, 128 entries each way, and
    // the next 256 repeat them in reverse.
    eRGL_LinePattern* pattern = screen->CreateLinePattern(keys, 2, target);
    ASSERT_NE(pattern, nullptr);
    const uint32_t* c = pattern->Colours();
    EXPECT_EQ(c[0], 0xFF0000u);   // entry 1: A
    EXPECT_EQ(c[128], 0x0000FFu); // entry 129: B
    EXPECT_EQ(c[511], c[0]);      // entry 512
    EXPECT_EQ(c[383], c[128]);    // entry 384
    // Pairs the entries around the middle: 511 must equal 0, and 256 must equal 255.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(c[511 - i], c[i]) << i;
    for (int i = 0; i < 128; i += 2) {
        EXPECT_EQ(c[i], c[i + 1]) << "each weight serves two entries " << i;
        const int w = PatternWeights[i / 2];
        // The weight is a 16.16 fraction of the key being approached. At i = 64 it is 4053, so red
        // is (255 * 65536 - 255 * 4053) >> 16 = 239 and blue is (255 * 4053) >> 16 = 15; both are
        // cut, not rounded, so they add up to 254.
        EXPECT_EQ(c[i] >> 16, static_cast<uint32_t>((255 * 65536 - 255 * w) >> 16)) << i;
        EXPECT_EQ(c[i] & 0xFF, static_cast<uint32_t>((255 * w) >> 16)) << i;
        // On the way back red is the incoming channel, so it takes the weight directly where the
        // first half subtracts it.
        EXPECT_EQ(c[128 + i] >> 16, static_cast<uint32_t>((255 * w) >> 16)) << "back toward A " << i;
    }
    // Blue is 255 * 65375 / 65536 = 254.4, cut to 0xFE, and the remaining 0.6 of red is cut to 0.
    EXPECT_EQ(c[127], 0x0000FEu); // the last weight, 65375, stops short of B
    EXPECT_EQ(PatternWeights[10], 0);
    EXPECT_EQ(PatternWeights[11], 1);
    EXPECT_EQ(PatternWeights[32], 4053);
    EXPECT_EQ(PatternWeights[63], 65375);
    delete pattern;

    // The keys go through the target's colours; without a target the screen converts.
    eRGL_LinePattern* native = screen->CreateLinePattern(keys, 2, nullptr);
    ASSERT_NE(native, nullptr);
    // Without a target the keys come out as 16-bit 5-6-5 values: full red is 0xF800 and full blue
    // 0x001F.
    EXPECT_EQ(native->Colours()[0], 0xF800u);
    EXPECT_EQ(native->Colours()[128], 0x001Fu);
    delete native;
}

TEST_F(Textures, PatternKeyCounts)
{
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 1, 1);
    // Four keys: each reached at a quarter of the ramp.
    const uint32_t four[] = {0x10FF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    eRGL_LinePattern* pattern = screen->CreateLinePattern(four, 4, target);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->Colours()[0], 0xFF0000u) << "bits 24-31 of a key are ignored";
    // Four keys share 256 entries, so a new key starts every 256 / 4 = 64 entries.
    EXPECT_EQ(pattern->Colours()[64], 0x00FF00u);
    EXPECT_EQ(pattern->Colours()[128], 0x0000FFu);
    EXPECT_EQ(pattern->Colours()[192], 0xFFFFFFu);
    delete pattern;

    // One key: a flat ramp.
    const uint32_t one[] = {0x123456};
    pattern = screen->CreateLinePattern(one, 1, target);
    ASSERT_NE(pattern, nullptr);
    for (uint32_t i = 0; i < eRGL_LinePattern::kEntries; ++i)
        ASSERT_EQ(pattern->Colours()[i], 0x123456u) << i;
    delete pattern;

    // 256 keys and more fill every entry, one key after another.
    std::vector<uint32_t> many(300);
    // Key i is a grey of level i & 0xFF, so the levels start again at key 256 and key 298 is
    // 0x2A2A2A.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<uint32_t>(i & 0xFF) * 0x010101;
    // With 256 keys each entry belongs to exactly one key, so no blending may show.
    pattern = screen->CreateLinePattern(many.data(), 256, target);
    ASSERT_NE(pattern, nullptr);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(pattern->Colours()[i], many[i]) << i;
    delete pattern;
    pattern = screen->CreateLinePattern(many.data(), 300, target);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->Colours()[0], 0u);
    EXPECT_EQ(pattern->Colours()[255], many[298]); // 255 * 300 / 256 = 298.8: near key 298
    delete pattern;

    // No key colour at all has no ramp (and no divisor for the key index).
    ForgetReports();
    EXPECT_EQ(screen->CreateLinePattern(four, 0, target), nullptr);
    EXPECT_NE(LastReport().find("line pattern without key colours"), std::string::npos);
    // A null key array is refused even though the count says two keys.
    EXPECT_EQ(screen->CreateLinePattern(nullptr, 2, target), nullptr);
}

} // namespace
