// langwrite <file> [text...]: writes a POI language string table with the texts (UTF-8) as
// strings 1, 2, ... in order.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/langwriter/lang_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: langwrite <file> [text...]\n");
        return 2;
    }
    std::vector<std::string> texts(argv + 2, argv + argc);
    const std::vector<uint8_t> bytes = langwriter::Build(texts);
    // Written beside the file and renamed over it, so a failed write keeps the old file.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "langwrite: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
