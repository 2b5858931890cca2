// jctpack: writes a junction picture bank, or the ".jct" archive holding one.
//   jctpack [-a] <output> <id>=<picture file> ...
// -a writes the archive (the bank as its member "JctPngs.bbf") instead of the bank alone.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/jctwriter/jct_writer.h"
#include "tools/sfs/sfs_writer.h"

// Collects the numbered picture files in a map, builds the bank from it, wraps that in an archive
// if asked and writes the result at the very end, so a bad argument or unreadable picture leaves
// the output untouched. The exit code is 2 for a malformed command line and 1 for file trouble.
int main(int argc, char** argv)
{
    int i = 1;
    const bool archive = i < argc && std::string(argv[i]) == "-a";
    if (archive)
        ++i;
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: jctpack [-a] <output> <id>=<picture file> ...\n");
        return 2;
    }
    const std::string output = argv[i++];
    std::map<int32_t, std::vector<uint8_t>> pictures;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        char* end = nullptr;
        const long id = eq != std::string::npos ? std::strtol(arg.c_str(), &end, 10) : 0;
        // The number must end right at the first '='. In 12=a.png strtol stops at index 2, where
        // the '=' is; in 12x=a.png it stops at the x and the argument is refused.
        if (eq == std::string::npos || end != arg.c_str() + eq) {
            std::fprintf(stderr, "jctpack: not <id>=<file>: %s\n", arg.c_str());
            return 2;
        }
        std::ifstream in(arg.substr(eq + 1), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The iterators read the buffer without changing the stream's state, which therefore still
        // tells whether the file opened.
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "jctpack: cannot read %s\n", arg.c_str() + eq + 1);
            return 1;
        }
        if (bytes.empty()) {
            std::fprintf(stderr, "jctpack: empty picture %s\n", arg.c_str() + eq + 1);
            return 1;
        }
        // A repeated id replaces the earlier picture.
        pictures[static_cast<int32_t>(id)] = std::move(bytes);
    }
    std::vector<uint8_t> bank = jctwriter::BuildBank(pictures);
    const std::vector<uint8_t> out = archive ? jctwriter::BuildJunctionArchive(bank) : bank;
    if (out.empty() || !sfswriter::WriteHostFile(output, out)) {
        std::fprintf(stderr, "jctpack: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
