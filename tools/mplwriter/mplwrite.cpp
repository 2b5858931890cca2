// Writes the generated town's day and night map styles into a folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/mplwriter/mpl_writer.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <map name>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    std::string error;
    // The night file is tried only after the day file succeeds; if the night file then fails, the
    // new day file stays. The folder must already exist, since nothing here creates it.
    if (!mplwriter::WriteMpl(mplwriter::TownDayStyle(), folder / (name + "_Day.mpl"), &error) ||
        !mplwriter::WriteMpl(mplwriter::TownNightStyle(), folder / (name + "_Night.mpl"), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
