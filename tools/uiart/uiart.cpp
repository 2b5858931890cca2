// uiart <data/ui folder> <output folder>: draws the interface's pictures from the recipe
// table for every resolution block, writes each block's image list and compiles the dialog
// sources, below the output folder (which uires then packs). On any refusal it names the
// table, line and reason and leaves the previous output as it was.
#include <cstdio>

#include "tools/uiart/ui_art.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: uiart <data/ui folder> <output folder>\n");
        return 2;
    }
    std::map<std::string, std::string> files;
    uires::Tables tables;
    uires::Error error;
    std::string recipes;
    uiart::Sources dialogs;
    std::vector<guipack::Member> members;
    if (!uires::ReadFolder(argv[1], files, error) || !uires::Parse(files, tables, error) ||
        !uiart::ReadSources(argv[1], recipes, dialogs, error) ||
        !uiart::Generate(tables, recipes, dialogs, members, error)) {
        std::fprintf(stderr, "uiart: %s\n", error.Text().c_str());
        return 1;
    }
    std::string why;
    if (!uiart::WriteFolder(argv[2], members, why)) {
        std::fprintf(stderr, "uiart: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
