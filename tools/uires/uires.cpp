// uires <data/ui folder> <pack> [folder of further members]: builds the interface's resource
// pack from the authored tables; files below the further folder (pictures, image lists,
// dialogs made by their own generators) join it under their relative names. On any refusal
// it names the table, line and reason and leaves the previous pack as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/uires/ui_resources.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: uires <data/ui folder> <pack> [folder of further members]\n");
        return 2;
    }
    std::map<std::string, std::string> files;
    uires::Tables tables;
    uires::Error error;
    std::vector<guipack::Member> members;
    if (!uires::ReadFolder(argv[1], files, error) || !uires::Parse(files, tables, error) ||
        !uires::Generate(tables, members, error)) {
        std::fprintf(stderr, "uires: %s\n", error.Text().c_str());
        return 1;
    }
    if (argc == 4) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(argv[3], ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file())
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            members.push_back({fs::relative(it->path(), argv[3]).generic_string(),
                               {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
        }
        if (ec) {
            std::fprintf(stderr, "uires: cannot read %s\n", argv[3]);
            return 1;
        }
    }
    std::string why;
    if (!uires::WritePack(argv[2], members, why)) {
        std::fprintf(stderr, "uires: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
