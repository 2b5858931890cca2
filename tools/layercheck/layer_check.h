#pragma once
// Checks that every folder includes only itself and the folders it links, and that the
// folders' links form no cycle. The links come from the build (one line per target).
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace layercheck {

struct LayerTarget {
    bool isTest = false;
    std::string name;
    std::string folder; // relative to the source root, "/"-separated
    std::vector<std::string> links;
};

struct LayerGraph {
    std::vector<LayerTarget> targets;
};

// Lines "library <name> <folder> <links...>" or "test <name> <folder> <links...>"; blank lines
// are skipped. False with the line in error for anything else.
bool ParseLayerGraph(std::istream& in, LayerGraph& graph, std::string& error);

struct Finding {
    std::string file; // relative to the source root; empty for a cycle
    int line = 0;
    std::string message;
};

// Folders exempt from the include rule: they may use everything.
inline const std::vector<std::string> kExemptFolders = {"bench"};

std::vector<Finding> CheckLayers(const std::filesystem::path& root, const LayerGraph& graph);

std::string FormatFinding(const Finding& finding);

} // namespace layercheck
