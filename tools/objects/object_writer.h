#pragma once
// Writes the object files of a map data set for tests and the map generator: the object
// index ("<name>.rid") with its coordinates ("<name>.dat") from a list of objects, and the
// name file ("<name>.nam") from names. Results are file bytes; WriteHostFiles puts them on
// disk, or the caller packs them into an archive.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/geo.h"
#include "mapdata/name_separators.h"

namespace objectwriter {

using Bytes = std::vector<uint8_t>;

// One map object. Points are micro-degrees and are stored in units of ten (rounded to the
// nearest), so multiples of 10 read back unchanged.
struct ObjectSpec {
    std::vector<IntPoint> points; // a point object ('t') has exactly one
    uint16_t typeCode = 0;
    uint8_t attribute = 0;
    uint8_t typeLetter = 'l'; // 't' a single point, any other letter a point list
    uint32_t flags = 0;
    int32_t link = -1; // name id, -1 none
};

struct IndexOptions {
    uint32_t blockSize = 2048; // at least 2040 (a full leaf)
    uint32_t region = 0;       // 0 signed x, 1 every x west, other values every x east
    uint32_t kind = 2;         // 2 a road map
    uint32_t mapNumber = 0;
    bool storeLastLeaf = true; // false: 0 at offset 32, the reader finds the last leaf itself
    bool keepOrder = false;    // leaves in the given order instead of packed by position
    uint32_t innerFanout = 0;  // entries per inner block; 0 as many as fit (at least 2)
};

struct IndexFiles {
    Bytes rid;
    Bytes dat;
    std::vector<int32_t> ids;   // the object id of each given object, in the given order
    std::vector<IntRect> rects; // its bounding rectangle, micro-degrees (all points)
    uint32_t root = 0;
    uint32_t lastLeaf = 0;
};

// False with the reason when an object cannot be stored: no points (or not one for a point
// object), more than 16,383 points, a first point outside the 24-bit range of the region,
// a step between points beyond 3 delta bytes, or more than one data block of bytes.
bool BuildObjectIndex(const std::vector<ObjectSpec>& objects, const IndexOptions& options, IndexFiles& out,
                      std::string* error = nullptr);
// Writes hostBase + ".rid" and hostBase + ".dat".
bool WriteHostFiles(const std::filesystem::path& hostBase, const IndexFiles& files);

// Name file pages of 8192 bytes; an entry that does not fit the rest of a page starts the
// next one.
class NameFileWriter {
public:
    struct Part {
        std::wstring text;
        uint8_t code = 0;
    };

    explicit NameFileWriter(const NameSeparators& separators = {});

    // The new entry's name id; -1 when a part is longer than 255 bytes or as long as the
    // end flag's code, a text or code holds the end flag, or the entry exceeds a page.
    int32_t Add(const std::vector<Part>& parts);
    int32_t Add(const std::wstring& text, uint8_t code = 0);
    // Bytes taken as one entry as they are (the end flag included by the caller).
    int32_t AddRaw(const Bytes& entry);
    const Bytes& GetBytes() const { return bytes_; }

private:
    NameSeparators separators_;
    Bytes bytes_;
};

} // namespace objectwriter
