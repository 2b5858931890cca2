/*
 * Turns positioned nodes into a level's graph, index and coordinate companion. BuildLevelFiles
 * sorts the nodes into cells with Split, renumbers link targets to the new order, has Build place
 * the records and then uses their positions to fill in the index and the companion. Page numbers
 * are unknown until Build has run, so Split leaves placeholders and remembers where they are.
 */
#include "tools/kwa/kwa_level_writer.h"

#include <algorithm>
#include <bit>
#include <fstream>

#include "base/byte_order.h"
#include "mapdata/kwa_page.h"

namespace kwawriter {
namespace {

// Splits stop here even when points coincide.
constexpr int kMaxDepth = 40;

// leafAt and cells run in parallel: entry c of both describes leaf c.
struct Tree {
    std::vector<uint16_t> values;             // preorder; leaves hold their cell number for now
    std::vector<size_t> leafAt;               // value index of each leaf
    std::vector<std::vector<uint32_t>> cells; // input indices per leaf, in file order
};

// The root is split even when its nodes would fit, so the values begin with an inner node and
// there are at least two leaves. A node on the dividing line goes to the upper half. With a single
// node, m equals its own x: the lower leaf stays empty and the upper one gets the node.
void Split(const std::vector<PlacedNode>& nodes, std::vector<uint32_t> ids, const GeoRect& k, bool splitX, int depth,
           uint32_t capacity, bool root, Tree& tree)
{
    if (!root && (ids.size() <= capacity || depth >= kMaxDepth)) {
        tree.leafAt.push_back(tree.values.size());
        tree.values.push_back(0);
        tree.cells.push_back(std::move(ids));
        return;
    }
    // The same float arithmetic as the readers' cells, so that every node lies in its cell.
    GeoRect lower = k;
    GeoRect upper = k;
    std::vector<uint32_t> low, high;
    if (splitX) {
        const float m = (k.x1 + k.x2) * 0.5f;
        lower.x2 = upper.x1 = m;
        for (uint32_t id : ids)
            (nodes[id].x < m ? low : high).push_back(id);
    } else {
        const float m = (k.y1 + k.y2) * 0.5f;
        lower.y2 = upper.y1 = m;
        for (uint32_t id : ids)
            (nodes[id].y < m ? low : high).push_back(id);
    }
    // Must be added before the halves are visited, or the values would not be in preorder.
    tree.values.push_back(0xFFFF);
    Split(nodes, std::move(low), lower, !splitX, depth + 1, capacity, false, tree);
    Split(nodes, std::move(high), upper, !splitX, depth + 1, capacity, false, tree);
}

} // namespace

std::vector<uint8_t> EncodeIndex(const std::vector<uint16_t>& values)
{
    std::vector<uint8_t> out;
    for (uint16_t v : values)
        byteorder::AppendLE(out, 2, v);
    return out;
}

bool BuildLevelFiles(const std::vector<PlacedNode>& nodes, uint32_t pageSize, uint32_t cellCapacity, LevelFiles& out,
                     std::string* error)
{
    out = LevelFiles();
    const uint32_t count = uint32_t(nodes.size());
    if (count == 0) {
        if (error)
            *error = "a level needs nodes";
        return false;
    }
    out.rect = {nodes[0].x, nodes[0].y, nodes[0].x, nodes[0].y};
    for (const PlacedNode& n : nodes) {
        out.rect.x1 = std::min(out.rect.x1, n.x);
        out.rect.y1 = std::min(out.rect.y1, n.y);
        out.rect.x2 = std::max(out.rect.x2, n.x);
        out.rect.y2 = std::max(out.rect.y2, n.y);
    }

    Tree tree;
    if (cellCapacity > 0) {
        std::vector<uint32_t> all(count);
        for (uint32_t i = 0; i < count; ++i)
            all[i] = i;
        Split(nodes, std::move(all), out.rect, true, 0, cellCapacity, true, tree);
        for (const auto& cell : tree.cells)
            out.order.insert(out.order.end(), cell.begin(), cell.end());
    } else {
        for (uint32_t i = 0; i < count; ++i)
            out.order.push_back(i);
    }
    // The inverse of order: order {2, 0, 1} gives place {1, 2, 0}.
    out.place.assign(count, 0);
    for (uint32_t k = 0; k < count; ++k)
        out.place[out.order[k]] = k;

    out.graph.pageSize = pageSize;
    for (uint32_t k = 0; k < count; ++k) {
        Node node = nodes[out.order[k]].node;
        // A target outside the input has no place; it is left as it is for Build to reject.
        for (Link& link : node.links)
            link.target = link.target < count ? out.place[link.target] : link.target;
        out.graph.nodes.push_back(std::move(node));
    }
    // Every non-empty cell begins a page: the readers scan a cell from its first page on.
    uint32_t first = 0;
    std::vector<uint32_t> cellFirst;
    for (const auto& cell : tree.cells) {
        // For an empty cell this is the first node of the next filled cell, or count when none
        // follows, so it must not be used to look up a position there.
        cellFirst.push_back(first);
        if (!cell.empty())
            out.graph.nodes[first].newPage = true;
        first += uint32_t(cell.size());
    }
    if (!Build(out.graph, out.level, error))
        return false;

    if (!tree.cells.empty()) {
        // An empty cell names the page of the next cell with nodes, or a page behind the
        // level's records when none follows.
        uint16_t following = uint16_t(KwaPositionPage(out.level.endPosition) + 1);
        // Runs backwards so that the next filled cell's page is already known. Cells of 3, 0 and 2
        // nodes on pages 0 and 1 get the values 0, 1, 1; one more empty cell at the end would get
        // 2.
        for (size_t c = tree.cells.size(); c-- > 0;) {
            if (!tree.cells[c].empty())
                following = KwaPositionPage(out.level.positions[cellFirst[c]]);
            tree.values[tree.leafAt[c]] = following;
        }
        out.index = EncodeIndex(tree.values);
        out.cellCount = uint32_t(tree.cells.size());
    }

    const uint32_t end = out.level.endPosition;
    // Sized to the end of the last record and addressed like the working pages. A record has at
    // least 12 bytes, a header and one link, so the two 4-byte floats stay within its space.
    out.companion.assign(size_t(KwaPositionPage(end)) * pageSize + KwaPositionOffset(end), 0);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t p = out.level.positions[k];
        uint8_t* at = out.companion.data() + size_t(KwaPositionPage(p)) * pageSize + KwaPositionOffset(p);
        KwaWrite32(at, std::bit_cast<uint32_t>(nodes[out.order[k]].x));
        KwaWrite32(at + 4, std::bit_cast<uint32_t>(nodes[out.order[k]].y));
    }
    return true;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace kwawriter
