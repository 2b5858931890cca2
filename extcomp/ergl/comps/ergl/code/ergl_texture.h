#pragma once
// Two resources a screen makes for its rasterisers: the texture, a set of full-size mipmap
// bitmaps with power-of-two sides whose level 0 the textured polygon fill samples, and the
// line pattern, a ramp of 512 native colours eased between a few key colours that patterned
// lines walk along. Both belong to their creator, who deletes them.
#include <array>
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl.h"

class eRGL_Bitmap;
class eRGL_Screen;

constexpr uint32_t eRGL_TEXTURE_MAX_LEVELS = 12;

class eRGL_Texture {
public:
    // Checks report (source ergl_texture) and leave the texture invalid: a last level of 11
    // or more, a side that is not a power of two (0 passes), a level bitmap the screen cannot
    // make. Levels are made by the screen's CreateBitmap in the given format.
    eRGL_Texture(eRGL_Screen* screen, eRGL_PixelFormat format, uint32_t width, uint32_t height, uint32_t lastLevel);
    eRGL_Texture(const eRGL_Texture&) = delete;
    eRGL_Texture& operator=(const eRGL_Texture&) = delete;

    // Locks the level's bitmap and answers it; none when a level is locked already or, after
    // a report, when the texture has no such level.
    virtual eRGL_Bitmap* Lock(uint32_t level, bool keepMipmaps);
    // Unlocks the locked level (the rectangle goes to the bitmap's Unlock); without keep
    // mipmaps the next level is brought up to date. Answers 0.
    virtual int32_t Unlock(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // None after a report when the texture has no such level.
    virtual eRGL_Bitmap* GetBitmap(uint32_t level);
    // Levels beyond 0 are never filled by the library.
    virtual void UpdateMipmap(uint32_t level);
    // Reports a texture destroyed while locked; releases every level bitmap.
    virtual ~eRGL_Texture();

    bool IsValid() const { return valid_; }
    bool IsLocked() const { return locked_; }
    uint32_t LevelCount() const { return levelCount_; }
    uint32_t Log2Width() const { return log2Width_; }
    uint32_t Log2Height() const { return log2Height_; }
    uint32_t WidthMask() const { return widthMask_; }
    uint32_t HeightMask() const { return heightMask_; }
    eRGL_Screen* Screen() const { return screen_; }

private:
    bool locked_ = false;
    uint32_t lockedLevel_ = 0;
    bool keepMipmaps_ = false;
    bool valid_ = false;
    uint32_t log2Width_ = 0;
    uint32_t log2Height_ = 0;
    uint32_t widthMask_ = 0;
    uint32_t heightMask_ = 0;
    eRGL_Screen* screen_;
    eRGL_Bitmap* levels_[eRGL_TEXTURE_MAX_LEVELS] = {};
    uint32_t levelCount_;
};

// The easing curve of the colour ramp: 64 16.16 weights from 0 to 65375.
extern const std::array<int32_t, 64> PatternWeights;

class eRGL_LinePattern {
public:
    static constexpr uint32_t kEntries = 512;

    // keys: count 0x00RRGGBB colours (count >= 1; bits 24-31 ignored), converted with the
    // target's ColorFromRGB. Entries 0-255 pass through every key once, easing from each to
    // the next and from the last back to the first; entries 256-511 are 255 down to 0.
    eRGL_LinePattern(const uint32_t* keys, uint32_t count, eRGL_Bitmap& target);
    eRGL_LinePattern(const eRGL_LinePattern&) = delete;
    eRGL_LinePattern& operator=(const eRGL_LinePattern&) = delete;
    virtual ~eRGL_LinePattern();

    // The 512 native colours (RGB565 in the low 16 bits of each word).
    const uint32_t* Colours() const { return colours_; }

private:
    uint32_t colours_[kEntries];
};
