#pragma once
// Writes LMK landmark object files: big-endian, a header, the primitives with their vertices
// as floats, then the texture table. Also the small pictures and "Landmarks.ini" that go with
// them, so tests and the demo town get landmarks made in code.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lmk {

constexpr uint32_t kMagic = 0x4C4D4B46; // "LMKF"
constexpr uint32_t kVersion = 100;

struct Vertex {
    float x = 0;
    float y = 0;
    float z = 0;
    float u = 0; // texture widths
    float v = 0; // texture heights
};

struct Primitive {
    uint16_t kind = 0;
    uint16_t texture = 0;
    std::vector<Vertex> vertices;
};

struct Texture {
    uint32_t colour = 0; // RGB565 in the low 16 bits
    std::string name;    // empty: no name (length 0 stored)
    uint32_t render1 = 0;
    uint32_t render2 = 0;
};

struct Model {
    std::vector<Primitive> primitives;
    std::vector<Texture> textures;
    bool withTextureTable = true;
    uint32_t magic = kMagic;
    uint32_t version = kVersion;
};

// The file's bytes. Names are stored as given, then one NUL.
std::vector<uint8_t> WriteLmk(const Model& model);
// Host path; folders are made. False when the file cannot be written.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// An uncompressed 24-bit BMP of 0x00RRGGBB pixels, rows top to bottom.
std::vector<uint8_t> WriteBmp24(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);

// An axis-aligned box standing on z = 0, its walls textured with texture 0 and its roof with
// texture 1. Landmark models have z pointing down (the view's frame: y and z of the screen), so
// the box rises toward negative z; faces are wound so that their normals point outwards.
Model MakeBox(float width, float depth, float height);

// One landmark of "Landmarks.ini".
struct IniEntry {
    std::string objectName; // relative to the map folder, e.g. "Lmk\\tower.lmk"
    std::string iconName;
    int32_t x = 0;
    int32_t y = 0;
    std::string country;
    std::string city;
    std::string localName;
};

// The text of "Landmarks.ini"; threshold < 0 leaves VISIBILITY_THRESHOLD out.
std::string WriteLandmarksIni(const std::vector<IniEntry>& entries, double threshold);

// A tower and a block with their textures and icons under <mapFolder>/Lmk and "Landmarks.ini"
// in the map folder, at the two given map positions.
bool WriteTownLandmarks(const std::filesystem::path& mapFolder, int32_t towerX, int32_t towerY, int32_t blockX,
                        int32_t blockY);

} // namespace lmk
