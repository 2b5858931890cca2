#pragma once
// Writes the node records of a routing level into fixed-size pages: the working layout the
// readers walk, and the stored layout with compact headers and link entries that pages are
// expanded from when they are read.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kwawriter {

// Attribute word of a link entry. access: 0 closed, 1 leaving only, 2 both ways, 3 arriving
// only; reverse: index of the opposite entry in the target's link list.
uint16_t LinkAttributes(uint32_t access, uint32_t roadClass, uint32_t reverse = 0, bool mayDependOnHistory = false,
                        bool streetFlag = false, uint32_t streetCode = 0);

// An exit or manoeuvre list item: link indices, index 0 first (1 to 15 of them).
struct SequenceItem {
    uint32_t vehicleClass = 0;
    std::vector<uint8_t> links;
};

struct AccessItem {
    uint32_t link = 0;
    uint32_t access = 0;
    uint32_t firstClass = 0;
    uint32_t secondClass = 0; // 0: none
    bool conditional = true;
};

struct Extension {
    std::vector<SequenceItem> exits;
    std::vector<SequenceItem> manoeuvres;
    std::vector<AccessItem> startAccess;
    std::vector<AccessItem> vehicleAccess;
    uint32_t spareWords = 0; // words of the block behind the four lists
};

struct Link {
    uint32_t target = 0; // index of the target node
    uint16_t length = 0; // units of 5 m, 15 bits
    uint16_t attributes = 0;
    uint32_t id = 0;
};

struct Node {
    std::vector<Link> links;                           // 1 to 15
    std::vector<std::pair<uint8_t, uint8_t>> turnBans; // (entry link, exit link)
    std::optional<Extension> extension;
    std::optional<uint32_t> upperNode; // packed position on the next higher level
    // Stored with 6-byte link entries where every relative target fits 16 bits.
    bool compact = true;
    // The record starts a new page (an index cell begins here).
    bool newPage = false;
};

// Node i gets the id firstId + i; ids run on without gaps, as stored pages require.
struct Graph {
    uint32_t pageSize = 4096;
    uint32_t firstId = 0;
    std::vector<Node> nodes;
};

struct Level {
    std::vector<uint8_t> working;    // pageCount pages
    std::vector<uint8_t> stored;     // the same pages in the stored layout
    std::vector<uint32_t> positions; // packed position (page | offset << 16) of each node
    uint32_t endPosition = 0;        // packed, just behind the last record
    uint32_t pageCount = 0;
};

// False with a reason when the format cannot hold the graph.
bool Build(const Graph& graph, Level& out, std::string* error = nullptr);

// The extension block (descriptor and lists); empty with a reason when it cannot be held.
std::vector<uint8_t> EncodeExtension(const Extension& extension, std::string* error = nullptr);

} // namespace kwawriter
