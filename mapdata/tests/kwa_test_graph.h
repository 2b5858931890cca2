#pragma once
// Small routing graphs written with the page writer and read through the page-level stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapdata/kwa_link_iterator.h"
#include "mapdata/kwa_node_accessor.h"
#include "tools/kwa/kwa_page_level.h"
#include "tools/kwa/kwa_writer.h"

struct TestGraph {
    kwawriter::Level written;
    kwawriter::PageGraph graph;
    kwawriter::PageLevel* level = nullptr;

    // Adds a level; false when the writer refuses it.
    bool Add(const kwawriter::Graph& g)
    {
        kwawriter::Level built;
        std::string error;
        if (!kwawriter::Build(g, built, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        kwawriter::PageLevel& added = graph.Add(std::make_unique<kwawriter::PageLevel>(built, g.pageSize));
        if (!level) {
            level = &added;
            written = built;
        }
        return true;
    }
    KwaNodeRef Ref(uint32_t node, uint16_t levelNumber = 0) const
    {
        KwaNodeRef ref;
        ref.page = KwaPositionPage(written.positions[node]);
        ref.offset = KwaPositionOffset(written.positions[node]);
        ref.level = levelNumber;
        return ref;
    }
    six::RefCntPtr<KwaNodeAccessor> Node(uint32_t node) { return KwaGetNode(graph, Ref(node)); }
};

// Node 0 with one link per attribute word, link l to node l + 1 (id 100 + l, length l + 1);
// each outer node has one link back.
inline kwawriter::Graph Star(const std::vector<uint16_t>& attributes, uint32_t pageSize = 4096)
{
    kwawriter::Graph g;
    g.pageSize = pageSize;
    kwawriter::Node center;
    for (uint32_t l = 0; l < attributes.size(); ++l)
        center.links.push_back({l + 1, uint16_t(l + 1), attributes[l], 100 + l});
    g.nodes.push_back(center);
    for (uint32_t l = 0; l < attributes.size(); ++l) {
        kwawriter::Node outer;
        outer.links.push_back({0, 1, kwawriter::LinkAttributes(2, 5, l), 200 + l});
        g.nodes.push_back(outer);
    }
    return g;
}

// Link indices the iterator stops at, in order.
inline std::vector<int> Visit(KwaLinkIterator& it)
{
    std::vector<int> seen;
    for (; it.IsValid() && seen.size() < 64; it.Next())
        seen.push_back(it.GetIndex());
    return seen;
}

inline std::vector<int> VisitFiltered(const KwaNodeAccessor& node, KwaDirection direction, uint32_t entry,
                                      uint32_t mode, KwaManoeuvreHistory* history = nullptr)
{
    KwaLinkIterator it;
    it.ResetFiltered(node, direction, entry, mode, history);
    return Visit(it);
}
