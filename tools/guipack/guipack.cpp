// guipack: packs the files of a host folder into the interface's resource pack.
//   guipack <folder> <pack>
// Member names are the files' paths below the folder with "/" separators, as the program
// opens them (without its resource folder prefix).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/guipack/guipack_writer.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: guipack <folder> <pack>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::vector<guipack::Member> members;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        guipack::Member member;
        member.name = fs::relative(it->path(), folder).generic_string();
        std::ifstream in(it->path(), std::ios::binary);
        member.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        members.push_back(std::move(member));
    }
    if (ec) {
        std::fprintf(stderr, "guipack: cannot read %s\n", folder.string().c_str());
        return 1;
    }
    const guipack::Pack pack = guipack::Build(members);
    if (pack.bytes.empty()) {
        std::fprintf(stderr, "guipack: %s\n", pack.error.c_str());
        return 1;
    }
    if (!guipack::WriteHostFile(argv[2], pack.bytes)) {
        std::fprintf(stderr, "guipack: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu members, %zu bytes\n", members.size(), pack.bytes.size());
    return 0;
}
