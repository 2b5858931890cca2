// demoroot <data folder> <device root folder> [program folder]: installs the settings
// documents and configuration files into the device root (program folder "\Orvanta" unless
// given as a device path).
#include <cstdio>
#include <filesystem>

#include "platform/file.h"
#include "platform/text.h"
#include "tools/demoroot/demo_root.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: demoroot <data folder> <device root folder> [program folder]\n");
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
