#pragma once
// The textures of a landmark: each named picture of the LMK texture table decoded in the
// screen's pixel format and copied into a graphics-library texture with power-of-two sides.
#include <cstdint>
#include <string>
#include <vector>

#include "mapstyle/landmarks/landmark_loader.h"

class eRGL_Screen;
class eRGL_Texture;

struct LandmarkTextureEntry {
    eRGL_Texture* texture = nullptr; // owned by the table; none: drawn flat
    uint32_t colour = 0;             // RGB565 in the low 16 bits
    uint32_t render1 = 0;
    uint32_t render2 = 0;
};

class LandmarkTextureTable {
public:
    explicit LandmarkTextureTable(uint16_t count) : entries_(count) {}
    ~LandmarkTextureTable();
    LandmarkTextureTable(const LandmarkTextureTable&) = delete;
    LandmarkTextureTable& operator=(const LandmarkTextureTable&) = delete;

    uint16_t GetCount() const { return static_cast<uint16_t>(entries_.size()); }
    // None for an index at or beyond the count.
    const LandmarkTextureEntry* Get(uint32_t index) const
    {
        return index < entries_.size() ? &entries_[index] : nullptr;
    }
    LandmarkTextureEntry& At(uint32_t index) { return entries_[index]; }

private:
    std::vector<LandmarkTextureEntry> entries_;
};

// The smallest power of two not below the value (1 for 0 and 1).
uint32_t NextPowerOfTwo(uint32_t value);

// Fills the table from the model's texture records. Pictures are looked for in the LMK file's
// folder under the part of their name after its last "\" or "/" (a bare name as it stands).
// False only when the LMK path has no folder; single textures that fail leave an empty entry
// with colour 0.
bool LoadLandmarkTextures(eRGL_Screen* screen, const std::wstring& lmkPath, const LandmarkModel& model,
                          LandmarkTextureTable& table);
