// addressfiles: writes the record files of an address database described in a text file.
//   addressfiles <description> <host folder> [--ascending] [--steps] [--no-stop-bits]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/address/address_text.h"

// Reads the whole description and builds all output files in memory before it touches the folder,
// so a description that is refused leaves the folder as it was. Options follow the two paths, and
// an unknown one ends the run. The exit status is 2 for a wrong call and 1 when the input cannot
// be read, parsed or built or a file cannot be written.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: addressfiles <description> <folder> [--ascending] [--steps] [--no-stop-bits]\n");
        return 2;
    }
    addresswriter::AddressOptions options;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ascending")
            options.keyCoding = addresswriter::Coding::kAscending;
        else if (arg == "--steps")
            options.valueCoding = addresswriter::ValueCoding::kSignedSteps;
        else if (arg == "--no-stop-bits")
            options.stopBits = false;
        else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return 2;
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "addressfiles: cannot read %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    addresswriter::AddressDatabase database;
    std::vector<addresswriter::AddressFile> files;
    std::string error;
    if (!addresswriter::ParseAddressText(text, database, &error) ||
        !addresswriter::BuildAddressFiles(database, options, files, nullptr, &error)) {
        std::fprintf(stderr, "addressfiles: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code ec;
    // The error code is not looked at here: an unusable folder shows when the first file cannot be
    // opened.
    std::filesystem::create_directories(folder, ec);
    for (const addresswriter::AddressFile& file : files) {
        const std::filesystem::path path = folder / std::filesystem::path(file.name);
        // Each file is written under a temporary name and then renamed, so a write found to fail
        // leaves an earlier file of that name in place.
        const std::filesystem::path temporary = path.string() + ".tmp";
        {
            // The inner block ends the stream's life, which closes the file before it is renamed.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "addressfiles: cannot write %s\n", temporary.string().c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, path, ec);
        if (ec) {
            std::fprintf(stderr, "addressfiles: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::printf("%zu streets, %zu files\n", database.streets.size(), files.size());
    return 0;
}
