// lmkwrite <map folder> <tower x> <tower y> <block x> <block y>: the demo landmarks of a map.
#include <cstdio>
#include <cstdlib>

#include "tools/lmkwriter/lmk_writer.h"

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: lmkwrite <map folder> <tower x> <tower y> <block x> <block y>\n");
        return 2;
    }
    const auto number = [](const char* text) { return static_cast<int32_t>(std::strtol(text, nullptr, 10)); };
    if (!lmk::WriteTownLandmarks(argv[1], number(argv[2]), number(argv[3]), number(argv[4]), number(argv[5]))) {
        std::fprintf(stderr, "lmkwrite: cannot write the landmarks into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
