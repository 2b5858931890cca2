// demoroot <data folder> <device root folder> [program folder]: installs the settings
// documents and configuration files into the device root (program folder "\Orvanta" unless
// given as a device path).
// demoroot build <data folder> <pack> <root folder> [--sound-from <folder>] [--replace]: the
// whole demo root, with the town's facts printed and written to "demo-town.txt" beside it.
//   [--region <towns>x<segments>]: a region of towns x towns towns of about that many segments
//   each instead (10x10000 the full region), its addresses in "demo-region.txt".
// demoroot --check <root folder>: names every file the start needs that is missing or damaged,
// and every dialog of the pack that does not load.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file.h"
#include "platform/text.h"
#include "tools/demoroot/demo_check.h"
#include "tools/demoroot/demo_root.h"
#include "tools/demoroot/demo_town.h"
#include "tools/demoroot/dialog_check.h"

namespace {

int Build(int argc, char** argv)
{
    demoroot::BuildOptions options;
    options.dataFolder = argv[2];
    options.pack = argv[3];
    const std::filesystem::path root = argv[4];
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sound-from") == 0 && i + 1 < argc)
            options.soundFrom = argv[++i];
        else if (std::strcmp(argv[i], "--replace") == 0)
            options.replace = true;
        else if (std::strcmp(argv[i], "--region") == 0 && i + 1 < argc) {
            // "<towns per axis>x<segments per town>", or the towns alone.
            unsigned towns = 0, segments = demoroot::kRegionTownSegments;
            char tail = 0;
            const int read = std::sscanf(argv[++i], "%ux%u%c", &towns, &segments, &tail);
            if ((read != 1 && read != 2) || towns == 0 || towns > 30 || segments < 20 || segments > 100000) {
                std::fprintf(stderr,
                             "demoroot: --region takes <towns>x<segments>, 1 to 30 towns a side and "
                             "20 to 100000 segments a town: %s\n",
                             argv[i]);
                return 2;
            }
            options.regionTowns = towns;
            options.regionTownSegments = segments;
        } else {
            std::fprintf(stderr, "demoroot: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    demoroot::TownFacts facts;
    std::string error;
    if (!demoroot::BuildDemoRoot(options, root, facts, error)) {
        std::fprintf(stderr, "demoroot: %s\n", error.c_str());
        return 1;
    }
    if (options.regionTowns == 0)
        std::printf("%s", facts.Text().c_str());
    return 0;
}

int Check(const char* root)
{
    std::vector<std::string> problems;
    if (demoroot::CheckDemoRoot(root, problems, demoroot::CheckPackDialogs))
        return 0;
    for (const std::string& problem : problems)
        std::fprintf(stderr, "demoroot: %s\n", problem.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return Check(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], "build") == 0)
        return Build(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: demoroot <data folder> <device root folder> [program folder]\n"
                     "       demoroot build <data folder> <pack> <root folder> [--sound-from <folder>] [--replace]\n"
                     "             [--region <towns>x<segments>]\n"
                     "       demoroot --check <root folder>\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "demoroot: cannot make %s\n", argv[2]);
        return 1;
    }
    plat::SetDeviceRoot(argv[2]);
    const std::wstring program = argc == 4 ? plat::Utf8ToWide(argv[3]) : demoroot::kDefaultProgramFolder;
    std::wstring error;
    if (!demoroot::InstallSettings(argv[1], program, error)) {
        std::fprintf(stderr, "demoroot: %s\n", plat::WideToUtf8(error).c_str());
        return 1;
    }
    return 0;
}
