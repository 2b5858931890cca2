// layercheck <source root> <layer graph file>: prints every include that crosses the layers
// and every folder cycle; exits 1 when there is any.
#include <cstdio>
#include <fstream>

#include "tools/layercheck/layer_check.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: layercheck <source root> <layer graph>\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "layercheck: cannot read %s\n", argv[2]);
        return 2;
    }
    layercheck::LayerGraph graph;
    std::string error;
    if (!layercheck::ParseLayerGraph(in, graph, error)) {
        std::fprintf(stderr, "layercheck: %s: %s\n", argv[2], error.c_str());
        return 2;
    }
    const auto findings = layercheck::CheckLayers(argv[1], graph);
    for (const auto& finding : findings)
        std::printf("%s\n", layercheck::FormatFinding(finding).c_str());
    if (findings.empty())
        std::printf("layercheck: %zu targets, every include follows the links\n", graph.targets.size());
    return findings.empty() ? 0 : 1;
}
