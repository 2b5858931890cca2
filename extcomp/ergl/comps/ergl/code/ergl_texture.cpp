/*
 * Holds a texture's level bitmaps and computes a line pattern's colour ramp. The texture
 * constructor checks the level count and sides, then has the screen make the bitmaps; only full
 * success sets the masks, logarithms and valid flag. Lock and Unlock share one record of the
 * locked level, so a single level can be held at a time. The pattern is computed wholly in its
 * constructor.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {
constexpr const char* kSource = "ergl_texture";

// Clears the lowest set bit: 64 & 63 leaves 0, but 96 & 95 leaves 64.
constexpr bool PowerOfTwo(uint32_t v)
{
    return (v & (v - 1)) == 0;
}

// Base-2 logarithm rounded down: 256 gives 8; 0 and 1 both give 0.
uint32_t Halvings(uint32_t v)
{
    uint32_t n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}
} // namespace

eRGL_Texture::eRGL_Texture(eRGL_Screen* screen, eRGL_PixelFormat format, uint32_t width, uint32_t height,
                           uint32_t lastLevel)
    : screen_(screen), levelCount_(lastLevel + 1)
{
    eRGL_ASSERT_AT(kSource, 40, levelCount_ < eRGL_TEXTURE_MAX_LEVELS, "too many mipmaps (max %d)",
                   static_cast<int>(eRGL_TEXTURE_MAX_LEVELS));
    if (levelCount_ >= eRGL_TEXTURE_MAX_LEVELS) {
        levelCount_ = 0; // the table holds no level to release or lock
        return;
    }
    eRGL_ASSERT_AT(kSource, 47, PowerOfTwo(width), "texturewidth not power of two. (%d)", static_cast<int>(width));
    eRGL_ASSERT_AT(kSource, 48, PowerOfTwo(height), "textureheight not power of two. (%d)", static_cast<int>(height));
    // levelCount_ keeps its value on this return while the table stays null, so it is Lock's null
    // test that refuses such a level.
    if (!PowerOfTwo(width) || !PowerOfTwo(height) || screen_ == nullptr)
        return;
    for (uint32_t level = 0; level < levelCount_; ++level) {
        levels_[level] = screen_->CreateBitmap(format, width, height, false, nullptr);
        // Levels made before the failure stay in the table until the destructor releases them.
        if (levels_[level] == nullptr) {
            eRGL_REPORT_AT(kSource, 56, "Failed to create texture surface %d (%dx%d)", static_cast<int>(level),
                           static_cast<int>(width), static_cast<int>(height));
            return;
        }
    }
    widthMask_ = width - 1;
    heightMask_ = height - 1;
    log2Width_ = Halvings(width);
    log2Height_ = Halvings(height);
    valid_ = true;
}

eRGL_Texture::~eRGL_Texture()
{
    eRGL_ASSERT_AT(kSource, 75, !locked_, "locked texture destroyed (locked mipmap: %d)",
                   static_cast<int>(lockedLevel_));
    for (eRGL_Bitmap*& level : levels_) {
        if (level != nullptr)
            level->Release();
        level = nullptr;
    }
}

eRGL_Bitmap* eRGL_Texture::Lock(uint32_t level, bool keepMipmaps)
{
    eRGL_ASSERT_AT(kSource, 89, level < levelCount_, "failed to lock. (texture does not contain mipmap %d)",
                   static_cast<int>(level));
    if (level >= levelCount_ || locked_ || levels_[level] == nullptr)
        return nullptr;
    locked_ = true;
    lockedLevel_ = level;
    keepMipmaps_ = keepMipmaps;
    levels_[level]->Lock();
    return levels_[level];
}

int32_t eRGL_Texture::Unlock(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    eRGL_ASSERT_AT(kSource, 116, locked_, "unlock called without lock");
    if (!locked_)
        return 0;
    levels_[lockedLevel_]->Unlock(left, top, right, bottom);
    // Runs before locked_ is cleared, so an override of UpdateMipmap still sees the texture as
    // locked.
    if (!keepMipmaps_ && lockedLevel_ + 1 < levelCount_)
        UpdateMipmap(lockedLevel_ + 1);
    locked_ = false;
    keepMipmaps_ = false;
    return 0;
}

eRGL_Bitmap* eRGL_Texture::GetBitmap(uint32_t level)
{
    eRGL_ASSERT_AT(kSource, 109, level < levelCount_, "failed to getbitmap. (texture does not contain mipmap %d)",
                   static_cast<int>(level));
    return level < levelCount_ ? levels_[level] : nullptr;
}

void eRGL_Texture::UpdateMipmap(uint32_t) {}

// The first eleven weights are 0, so the ramp rests on a key before easing away. The last stays
// just below 65536; the next key itself comes in with weight 0 of the following stretch.
const std::array<int32_t, 64> PatternWeights = {
    0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     1,     3,     5,     10,    17,
    29,    46,    71,    106,   156,   223,   313,   431,   584,   779,   1023,  1325,  1695,  2144,  2679,  3312,
    4053,  4913,  5900,  7023,  8291,  9707,  11278, 13004, 14887, 16924, 19109, 21436, 23893, 26463, 29137, 31890,
    34703, 37548, 40399, 43232, 46019, 48726, 51324, 53786, 56076, 58169, 60047, 61673, 63041, 64120, 64904, 65375};

eRGL_LinePattern::eRGL_LinePattern(const uint32_t* keys, uint32_t count, eRGL_Bitmap& target)
{
    // The position runs in 16.16 keys; 64 bits keep long key lists from wrapping. Any count of
    // one or more fills every entry (the ramp then visits each key in turn).
    const uint64_t step = uint64_t{count} * 256;
    uint64_t p = 0;
    for (uint32_t i = 0; i < kEntries / 2; ++i, p += step) {
        // 256 steps of count * 256 add up to count whole keys, so k stays below count. With 4 keys
        // the step is 1024: k advances every 64 entries and the weight index by one per entry.
        const auto k = static_cast<uint32_t>(p >> 16);
        const uint32_t current = keys[k] & 0xFFFFFF;
        const uint32_t next = keys[(k + 1) % count] & 0xFFFFFF;
        const int32_t w = PatternWeights[(p >> 10) & 63];
        uint32_t rgb = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const auto c = static_cast<int32_t>((current >> shift) & 0xFF);
            const auto n = static_cast<int32_t>((next >> shift) & 0xFF);
            // Weights below 65536 keep the sum between the two channel values, so it needs no
            // clamp and fits 32 bits. From 255 to 0 at weight 4053 the result is 239.
            rgb |= static_cast<uint32_t>((c * 65536 + (n - c) * w) >> 16) << shift;
        }
        colours_[i] = target.ColorFromRGB(rgb);
    }
    // Mirroring makes entry 511 equal entry 0, so the ramp's two ends meet without a jump.
    for (uint32_t i = 0; i < kEntries / 2; ++i)
        colours_[kEntries - 1 - i] = colours_[i];
}

eRGL_LinePattern::~eRGL_LinePattern() = default;
