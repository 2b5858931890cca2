#pragma once
// Writer of overview-map files (filled polygons per grid cell, little-endian records of 8
// bytes) and of the "Colors.ini" beside them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ovmwriter {

using Bytes = std::vector<uint8_t>;

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// A polygon and the nodes below it. One vertex writes a single skipped record.
struct Node {
    std::vector<Point> vertices;
    int16_t colorIndex = 0;
    std::vector<Node> children;
};

struct OverviewFile {
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int32_t cellWidth = 1, cellHeight = 1;
    std::vector<uint32_t> colours; // 0x00BBGGRR
    // One top node per cell, row by row from the bottom row: (columns + 1) x (rows + 1) of them.
    std::vector<Node> cells;
};

// Byte offset of header word i (0 the magic): for tests that damage a file.
constexpr size_t HeaderWord(size_t i)
{
    return 4 * i;
}
Bytes BuildOverviewFile(const OverviewFile& file);
// Through a temporary file, so a failed write leaves an earlier file intact.
bool WriteOverviewFile(const OverviewFile& file, const std::filesystem::path& hostPath);
// Keys "0", "1", ... in sections Day and Night; an empty table writes no section.
Bytes ColorsIni(const std::vector<uint32_t>& day, const std::vector<uint32_t>& night);

} // namespace ovmwriter
