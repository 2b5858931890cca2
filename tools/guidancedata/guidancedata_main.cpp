// guidancedata <data/guidance folder> <output ConfigFiles folder>
#include <cstdio>
#include <string>

#include "tools/guidancedata/guidance_data.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: guidancedata <data/guidance folder> <output folder>\n");
        return 2;
    }
    std::string error;
    if (!guidancedata::WriteAdvisorArchives(argv[1], argv[2], error)) {
        std::fprintf(stderr, "guidancedata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
