// addressdamage: flips one bit at a time in the generated town's crossing files and name
// blocks (or the house-number files named, "Hn1Byte.dcr", "Hn2Byte.dcr") and counts the damages
// whose answers stay, are refused, or come out wrong.
//   addressdamage [--max <damages per file>] [--show] [file ...]
// --show lists, for the first wrong answers, the answer before and after the damage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/addressdamage/address_damage.h"

int main(int argc, char** argv)
{
    addressdamage::WalkOptions options;
    std::vector<std::wstring> files;
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--show") {
            show = true;
        } else if (arg == "--max" && i + 1 < argc) {
            options.maxDamages = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            files.emplace_back(arg.begin(), arg.end());
        }
    }
    if (options.maxDamages == 0) {
        std::fprintf(stderr, "usage: addressdamage [--max <damages per file>] [--show] [file ...]\n");
        return 2;
    }
    if (!files.empty())
        options.files = files;
    std::vector<addressdamage::FileFigures> figures;
    std::string error;
    if (!addressdamage::WalkDamage(options, figures, &error)) {
        std::fprintf(stderr, "addressdamage: %s\n", error.c_str());
        return 1;
    }
    std::printf("%-22s %7s %8s %10s %8s %6s\n", "file", "bytes", "damages", "unchanged", "refused", "wrong");
    for (const addressdamage::FileFigures& f : figures) {
        std::printf("%-22s %7u %8u %10u %8u %6u  wrong at", std::string(f.name.begin(), f.name.end()).c_str(), f.bytes,
                    f.damages, f.unchanged, f.refused, f.wrong);
        for (uint32_t at : f.wrongAt)
            std::printf(" %u", at);
        std::printf("\n");
        for (size_t i = 0; show && i < f.examples.size(); ++i)
            std::printf("  at %u, %s\n", f.wrongAt[i], f.examples[i].c_str());
    }
    return 0;
}
