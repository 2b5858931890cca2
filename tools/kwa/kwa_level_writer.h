#pragma once
// Writes the files of one routing level from nodes with positions: the graph pages (working
// and stored layout), the ".sep" companion with each node's position at its record's page
// and offset, and the index: the level's rectangle split in halves, alternately along
// longitude and latitude, until a cell holds few enough nodes. The nodes of a cell are
// written one after the other from the start of a page, lower halves first.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/geo.h"
#include "tools/kwa/kwa_writer.h"

namespace kwawriter {

struct PlacedNode {
    float x = 0; // degrees
    float y = 0;
    Node node; // link targets are indices into the input list
};

struct LevelFiles {
    Graph graph; // the nodes in file order
    Level level;
    std::vector<uint32_t> order; // input index of each node in file order
    std::vector<uint32_t> place; // file order of each input node
    GeoRect rect;                // bounds of the nodes
    std::vector<uint8_t> companion;
    std::vector<uint8_t> index; // empty without cells
    uint32_t cellCount = 0;     // leaves of the index
};

// cellCapacity: the most nodes a cell keeps before it is split (0: no index, input order).
bool BuildLevelFiles(const std::vector<PlacedNode>& nodes, uint32_t pageSize, uint32_t cellCapacity, LevelFiles& out,
                     std::string* error = nullptr);

// Index values in preorder: 0xFFFF for an inner node, a page number for a leaf.
std::vector<uint8_t> EncodeIndex(const std::vector<uint16_t>& values);

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace kwawriter
