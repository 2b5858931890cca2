// sfspack: packs the files of a host folder into an SFS archive.
//   sfspack [-v 300|400] [-m stored|lzss|deflate|copy] [-w] <folder> <archive>
// Member paths are the files' paths below the folder with "\" separators; -w leaves the
// read-only flag 0 so members can be overwritten in place (meant for stored blocks).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/text.h"
#include "tools/sfs/sfs_writer.h"

namespace fs = std::filesystem;

namespace {

// Returns 2, the exit code for a bad command line, so main can end with this call; failures while
// reading, packing or writing end with 1.
int Usage()
{
    std::fprintf(stderr, "usage: sfspack [-v 300|400] [-m stored|lzss|deflate|copy] [-w] <folder> <archive>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    sfswriter::Options options;
    bool writable = false;
    int i = 1;
    // The first argument without a leading "-" ends the flags, so they have to stand before the
    // two paths.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string flag = argv[i];
        if (flag == "-w") {
            writable = true;
        } else if (flag == "-v" && i + 1 < argc) {
            // Text that does not start with a number gives 0 here, which the next check refuses.
            options.version = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            if (options.version != 300 && options.version != 400)
                return Usage();
        } else if (flag == "-m" && i + 1 < argc) {
            const std::string kind = argv[++i];
            if (kind == "stored")
                options.kind = sfswriter::BlockKind::Stored;
            else if (kind == "lzss")
                options.kind = sfswriter::BlockKind::Lzss;
            else if (kind == "deflate")
                options.kind = sfswriter::BlockKind::Deflate;
            else if (kind == "copy")
                options.kind = sfswriter::BlockKind::DeflateCopy;
            else
                return Usage();
        } else {
            // A "-v" or "-m" that is the last argument lands here too, because its value is
            // missing.
            return Usage();
        }
    }
    if (argc - i != 2)
        return Usage();
    const fs::path folder = argv[i];
    const fs::path output = argv[i + 1];

    std::vector<sfswriter::Member> members;
    std::error_code ec;
    // Opening and advancing the iterator report through ec instead of throwing. An error ends the
    // loop, and the check behind it stops the run before an archive of half the folder is built.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        std::wstring name = plat::Utf8ToWide(fs::relative(it->path(), folder).generic_string());
        // generic_string separates with "/" on any host, so this one replacement is enough:
        // "Data/MapInfo.txt" becomes "Data\MapInfo.txt".
        std::replace(name.begin(), name.end(), L'/', L'\\');
        std::ifstream in(it->path(), std::ios::binary);
        sfswriter::Member member;
        member.name = name;
        // Stream buffer iterators take the bytes raw, whitespace included; together with binary
        // mode this keeps the data unchanged.
        member.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        member.readOnly = !writable;
        members.push_back(std::move(member));
    }
    if (ec) {
        std::fprintf(stderr, "sfspack: cannot read %s\n", folder.string().c_str());
        return 1;
    }
    const sfswriter::Archive archive = sfswriter::Build(members, options);
    // Empty bytes are how Build refuses. Testing them before the write leaves an existing output
    // file alone.
    if (archive.bytes.empty()) {
        std::fprintf(stderr, "sfspack: two member paths share one name hash, or the stream is too large\n");
        return 1;
    }
    if (!sfswriter::WriteHostFile(output, archive.bytes)) {
        std::fprintf(stderr, "sfspack: cannot write %s\n", output.string().c_str());
        return 1;
    }
    std::printf("%zu members, %llu stream bytes, %zu blocks\n", members.size(),
                static_cast<unsigned long long>(archive.layout.streamSize), archive.layout.blockKinds.size());
    return 0;
}
