// pinkey make <key file>: makes a device PIN lock key unless the file exists already.
// pinkey source <key file> <C++ file>: writes the program's built-in key.
// pinkey decode <key file> <reset code>: prints the PIN the reset code was made from.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/pinkey/pin_key.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        if (std::filesystem::exists(argv[2]))
            return 0; // a key once made is kept: the codes of what was built with it need it
        return WritePinKeyFile(argv[2], MakePinKey()) ? 0 : 1;
    }
    if (argc == 4 && (std::strcmp(argv[1], "source") == 0 || std::strcmp(argv[1], "decode") == 0)) {
        PinKeyBytes key{};
        if (!ReadPinKeyFile(argv[2], key)) {
            std::fprintf(stderr, "pinkey: %s is no PIN key file\n", argv[2]);
            return 1;
        }
        if (argv[1][0] == 's')
            return WritePinKeySource(argv[3], key) ? 0 : 1;
        uint8_t pin[4] = {};
        if (!DecodeResetCode(key, argv[3], pin)) {
            std::fprintf(stderr, "pinkey: %s is no reset code of this key\n", argv[3]);
            return 1;
        }
        // The PIN as the dialog stored it: four bytes, shown as text when they are printable.
        std::printf("%02X %02X %02X %02X", pin[0], pin[1], pin[2], pin[3]);
        bool printable = true;
        for (uint8_t b : pin)
            printable = printable && b >= 0x20 && b < 0x7F;
        if (printable)
            std::printf(" \"%c%c%c%c\"", pin[0], pin[1], pin[2], pin[3]);
        std::printf("\n");
        return 0;
    }
    std::fprintf(stderr, "usage: pinkey make <key file> | pinkey source <key file> <C++ file> | "
                         "pinkey decode <key file> <reset code>\n");
    return 2;
}
