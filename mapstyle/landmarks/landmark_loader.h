#pragma once
// Reader of LMK landmark object files: big-endian, a header ("LMKF", version 100), the
// primitives with their vertices as floats, then the texture table. Positions come out in
// 16.16, multiplied by the load scale; texture coordinates in 16.16 unscaled.
#include <cstdint>
#include <string>
#include <vector>

struct LandmarkVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t u = 0;
    int32_t v = 0;
};

struct LandmarkModelPrimitive {
    uint16_t kind = 0; // kept, never interpreted
    uint16_t textureIndex = 0;
    std::vector<LandmarkVertex> vertices;
};

struct LandmarkModelTexture {
    uint32_t colour = 0; // RGB565 in the low 16 bits, for flat shading
    bool hasName = false;
    std::string name; // 8-bit, the platform's code page
    uint32_t render1 = 0;
    uint32_t render2 = 0;
};

struct LandmarkModel {
    bool hasPrimitives = false; // false: wrong magic or version, or unreadable
    std::vector<LandmarkModelPrimitive> primitives;
    bool hasTextures = false;
    std::vector<LandmarkModelTexture> textures;
};

// Texture table modes.
constexpr int32_t kLandmarkReadTextures = 0;
constexpr int32_t kLandmarkNoTextures = 1; // textures cleared

// scale: 16.16 factor on x, y and z. False when there is no model, the file opens neither as
// a plain file nor in the mounted archives, or its counts promise more than it holds (the
// model is then left without primitives). A wrong magic or version answers true with no
// primitives.
bool LandmarkObkectLoader(const std::wstring& path, LandmarkModel* model, int32_t scale, int32_t mode);

// Reads the whole file, plain first, then through the archive file system; false when
// neither opens.
bool ReadLandmarkFile(const std::wstring& path, std::vector<uint8_t>& bytes);
