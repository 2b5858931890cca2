// fuzzseeds <folder>: writes every fuzz target's seed inputs into <folder>/<target>/.
#include <cstdio>
#include <string>

#include "tools/fuzzseeds/fuzz_seeds.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds <folder>\n");
        return 2;
    }
    std::string error;
    if (!fuzzseeds::WriteSeeds(argv[1], &error)) {
        std::fprintf(stderr, "fuzzseeds: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
