/*
 * Makes the demo town's two landmarks in code and writes them with the files they need.
 * WriteTownLandmarks builds the models with MakeBox, attaches their texture tables, and passes the
 * bytes from WriteLmk, WriteBmp24 and WriteLandmarksIni to WriteFile. Banded supplies the wall and
 * roof pictures.
 */
#include "tools/lmkwriter/lmk_writer.h"

namespace lmk {

namespace {

// A picture of two colours in horizontal bands: windows on a wall, tiles on a roof.
std::vector<uint8_t> Banded(uint32_t width, uint32_t height, uint32_t a, uint32_t b, uint32_t band)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // Rows 0 to band - 1 take colour a, the next band takes b, and so on: with band 4, row 5 gives
    // 5 / 4 = 1, which is odd, so b. band must not be 0.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = (y / band) % 2 ? b : a;
    return WriteBmp24(width, height, pixels);
}

} // namespace

bool WriteTownLandmarks(const std::filesystem::path& mapFolder, int32_t towerX, int32_t towerY, int32_t blockX,
                        int32_t blockY)
{
    const std::filesystem::path lmk = mapFolder / "Lmk";
    Model tower = MakeBox(10, 10, 60);
    tower.textures = {{0x8410, "textures\\tower.bmp", 0, 0}, {0x4208, "roof.bmp", 0, 0}};
    Model block = MakeBox(30, 20, 15);
    block.textures = {{0xC618, "block.bmp", 0, 0}, {0x8000, "", 0, 0}};
    // The icon's key colour 0x008080 (olive) is transparent in the flat view.
    std::vector<uint32_t> icon(16 * 16, 0x808000);
    for (uint32_t y = 4; y < 12; ++y)
        for (uint32_t x = 6; x < 10; ++x)
            icon[y * 16 + x] = 0x404040;
    const std::vector<IniEntry> entries = {
        {"Lmk\\tower.lmk", "Lmk\\tower_icon.bmp", towerX, towerY, "United States", "Town", "Town Tower"},
        {"Lmk\\block.lmk", "Lmk\\block_icon.bmp", blockX, blockY, "United States", "Town", "Town Hall"},
    };
    const std::string ini = WriteLandmarksIni(entries, 40.0);
    // The chain stops at the first file that fails, and files written before it stay.
    // Landmarks.ini comes last, so it is not written when an earlier model or picture failed.
    return WriteFile(lmk / "tower.lmk", WriteLmk(tower)) && WriteFile(lmk / "block.lmk", WriteLmk(block)) &&
           WriteFile(lmk / "tower.bmp", Banded(16, 32, 0xC0C0C0, 0x203060, 4)) &&
           WriteFile(lmk / "roof.bmp", Banded(8, 8, 0x802020, 0x601010, 2)) &&
           WriteFile(lmk / "block.bmp", Banded(20, 10, 0xE0D0B0, 0x405060, 3)) &&
           WriteFile(lmk / "tower_icon.bmp", WriteBmp24(16, 16, icon)) &&
           WriteFile(lmk / "block_icon.bmp", WriteBmp24(16, 16, icon)) &&
           WriteFile(mapFolder / "Landmarks.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
}

} // namespace lmk
