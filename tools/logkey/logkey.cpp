// logkey make <key file>: makes a logbook key pair unless the file exists already.
// logkey source <key file> <C++ file>: writes the program's built-in part of the pair.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/logkey/log_key.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        if (std::filesystem::exists(argv[2]))
            return 0; // a key once made is kept: a new one would mix keys within one log
        return WriteLogKeyFile(argv[2], MakeLogKeyPair()) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "source") == 0) {
        LogKeyPair pair;
        if (!ReadLogKeyFile(argv[2], pair)) {
            std::fprintf(stderr, "logkey: %s is no logbook key file\n", argv[2]);
            return 1;
        }
        return WriteLogKeySource(argv[3], pair) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: logkey make <key file> | logkey source <key file> <C++ file>\n");
    return 2;
}
